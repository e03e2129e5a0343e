/*
 * Implements the helpers for the GUI tests. For its lifetime, FakeInstall points WINEPREFIX, HOME
 * and the QSettings user path into two temporary folders and puts them back in its destructor, so
 * a window made meanwhile finds only the install it builds. The recorder and answer classes set a
 * handler in their constructor and clear it in their destructor, so each must outlive the code
 * whose message boxes or questions it catches. The free functions find items in a CBrowserDlg's
 * toolbar and tree.
 */
#include "gui_test_support.h"

#include "ui/app/app_settings.h"
#include "ui/app/browser_dlg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>
#include <QTreeView>

namespace velquor::test {

FakeInstall::FakeInstall(bool withRegistry) {
    // Whether the variable was set is kept apart from its value because an unset and an empty
    // variable both read as empty bytes; the destructor uses it to unset rather than set empty.
    m_hadPrefix = qEnvironmentVariableIsSet("WINEPREFIX");
    m_oldPrefix = qgetenv("WINEPREFIX");
    qputenv("WINEPREFIX", m_prefix.path().toLocal8Bit());
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", m_home.path().toLocal8Bit());
    // Settings of its own, empty at the start: nothing a window remembers
    // reaches the next test.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path() + QStringLiteral("/.config"));
    // Creates drive_c/Moo3/GameDataSets inside the prefix before any window looks for it.
    QDir().mkpath(dataFolder());
    // With false, the prefix gets no system.reg, so a window made now finds no install named and
    // falls back.
    if (withRegistry) nameTheInstall();
}

#ifdef _WIN32
// Windows reads no prefix's registry file, and the system's registry is one
// for every test running at once: the install is named where the user's
// choice of folder is kept instead.
void FakeInstall::nameTheInstall() const {
    CAppSettings settings;
    settings.setInstallFolder(installPath());
    // Writes the value out now, before this object is destroyed and a window reads the same file.
    settings.sync();
}
#else
void FakeInstall::nameTheInstall() const {
    // The registry file sits at the prefix's root; if it can't be opened, nothing is written and
    // no install is named.
    QFile reg(m_prefix.path() + QStringLiteral("/system.reg"));
    if (reg.open(QIODevice::WriteOnly))
        reg.write(
            "WINE REGISTRY Version 2\n\n[Software\\\\Infogrames\\\\Master Of Orion III] 1\n"
            "\"Program Location\"=\"C:\\\\Moo3\"\n");
}
#endif

FakeInstall::~FakeInstall() {
    if (m_hadPrefix) qputenv("WINEPREFIX", m_oldPrefix);
    else qunsetenv("WINEPREFIX");
    qputenv("HOME", m_oldHome);
    // QSettings' user path goes back to the system's config location, not to a value saved at
    // construction.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString FakeInstall::dataFolder() const { return m_prefix.path() + QStringLiteral("/drive_c/Moo3/GameDataSets"); }

void FakeInstall::writeFile(const QString& relativePath, const QByteArray& bytes) const {
    // cleanPath resolves "." and ".." and doubled separators, so a relative path such as "a/../b"
    // lands at GameDataSets/b; mkpath creates the parent folders first.
    const QString path = QDir::cleanPath(dataFolder() + QLatin1Char('/') + relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

std::filesystem::path FakeInstall::nativeFile(const std::string& relativePath) const {
    // Joined with std::filesystem's "/" operator, giving the platform's path type.
    return std::filesystem::path(dataFolder().toStdString()) / relativePath;
}

std::string FakeInstall::installPath() const {
#ifdef _WIN32
    // On Windows, the install is the real folder inside the temporary prefix, with backslashes, as
    // the settings hold it.
    return QDir::toNativeSeparators(m_prefix.path() + QStringLiteral("/drive_c/Moo3")).toStdString();
#else
    // Elsewhere, the window names the install by the Windows path that the prefix's registry
    // gives.
    return "C:\\Moo3";
#endif
}

std::string FakeInstall::gamePath(const std::string& relativeWindowsPath) const {
    // For example, gamePath("Orion\\GameData") gives "C:\\Moo3\\GameDataSets\\Orion\\GameData",
    // and an empty argument gives "C:\\Moo3\\GameDataSets".
    std::string path = installPath() + "\\GameDataSets";
    if (!relativeWindowsPath.empty()) path += "\\" + relativeWindowsPath;
    return path;
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

void FakeInstall::makeFolder(const QString& relativePath) const {
    QDir().mkpath(dataFolder() + QLatin1Char('/') + relativePath);
}

MessageRecorder::MessageRecorder() {
    // The handler appends to this object's texts, which is why the destructor replaces it with an
    // empty handler.
    SetMessageHandler([this](const QString&, const QString& text, MessageKind) { texts << text; });
}

MessageRecorder::~MessageRecorder() { SetMessageHandler({}); }

OverwriteAnswer::OverwriteAnswer(OverwriteChoice choice) {
    // Gives the same choice to every question, after recording its text.
    SetOverwriteHandler([this, choice](const QString& text) {
        questions << text;
        return choice;
    });
}

OverwriteAnswer::~OverwriteAnswer() { SetOverwriteHandler({}); }

ToDoAnswer::ToDoAnswer(bool doIt) {
    SetToDoHandler([this, doIt](const QString& text) {
        questions << text;
        return doIt;
    });
}

ToDoAnswer::~ToDoAnswer() { SetToDoHandler({}); }

QAction* ToolBarAction(CBrowserDlg& window, const QString& name) {
    // The first action whose objectName matches wins.
    for (QAction* action : window.toolBar()->actions())
        if (action->objectName() == name) return action;
    return nullptr;
}

TreeNode* ChildNamed(TreeNode* parent, const std::string& text) {
    // A null parent gives null, so lookups can be chained without checks between them.
    if (!parent) return nullptr;
    for (const auto& child : parent->children)
        if (child->text == text) return child.get();
    return nullptr;
}

// Assumes the root already has a child; front() on an empty list is not allowed.
TreeNode* TopItem(CBrowserDlg& window) { return window.treeModel()->Root()->children.front().get(); }

TreeNode* ExpandTopAndFind(CBrowserDlg& window, const std::string& name) {
    // Expanding through the view is what fills the item's children, so the lookup comes after it.
    window.tree()->expand(window.treeModel()->IndexFromNode(TopItem(window)));
    return ChildNamed(TopItem(window), name);
}

bool Listed(CBrowserDlg& window, TreeNode* archive) {
    // Three conditions together: the item still offers its expand button, its text no longer
    // contains "Loading", and the view shows it expanded.
    return archive->keepExpandButton && archive->text.find("Loading") == std::string::npos &&
           window.tree()->isExpanded(window.treeModel()->IndexFromNode(archive));
}

}  // namespace velquor::test
