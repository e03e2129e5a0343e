// The main window as a user meets it: what it shows at start, how the tree
// fills, where the controls go, and which commands act in which mode.

#include "core/platform/install_folder.h"
#include "ui/app/about_box.h"
#include "ui/app/browser_dlg.h"
#include "ui/app/first_start_panel.h"
#include "ui/app/view_mode.h"
#include "ui/app/window_actions.h"
#include "ui/browser/data_tree_model.h"
#include "ui/image/picture_pane.h"

#include "gui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <string>
#include <vector>

using namespace velquor;
using velquor::test::ChildNamed;
using velquor::test::FakeInstall;
using velquor::test::MessageRecorder;

namespace {

// Answers the next folder dialog with folder; *openedAt gets where it opened.
void ChooseInNextFolderDialog(const QString& folder, QString* openedAt) {
    // The call that opens the dialog blocks until the dialog closes, so the answer is queued with
    // a zero timer and runs inside the dialog's event loop, where the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [folder, openedAt] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        *openedAt = dialog->directory().absolutePath();
        dialog->selectFile(folder);
        // Calls the dialog's accept slot as if OK were pressed, closing it and returning control
        // to the code that opened it.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheDataFolderWithViewersHidden();
    void missingInstallFolderWarnsOnceAndUsesTheDefault();
    void aChosenFolderWinsOverThePrefixAtTheNextStart();
    void expandingAFolderListsItInFileSystemOrder();
    void placesControlsByTheLayoutRules();
    void commandsDoNothingOutsideTheirModes();
    void escapeClosesTheWindow();
    void aboutBoxShowsTheVersion();
};

void MainWindowTest::opensOnTheDataFolderWithViewersHidden() {
    FakeInstall install;
    MessageRecorder messages;
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    // With the registry naming the install, the window starts without a single message box.
    QCOMPARE(messages.texts.size(), 0);
    // The title shows the install folder, that is dataFolder/.. cleaned, in the system's
    // separators.
    QCOMPARE(
        window.windowTitle(),
        QStringLiteral("Velquor (%1)").arg(test::Shown(QDir::cleanPath(install.dataFolder() + QStringLiteral("/..")))));
    QCOMPARE(window.installFolder(), install.installPath());
    QCOMPARE(window.viewMode(), ViewMode::None);

    TreeNode* root = window.treeModel()->Root();
    QCOMPARE(root->children.size(), std::size_t(1));
    TreeNode* top = root->children.front().get();
    QCOMPARE(top->text, std::string("GameDataSets"));
    // Only a placeholder until expanded, so the folder is not listed at start.
    QVERIFY(top->HasPlaceholderOnly());
    // Tree paths are Windows-style, built from the install folder plus GameDataSets.
    QCOMPARE(window.BuildItemPath(top), install.gamePath());

    // Visibility is only meaningful once the window is shown.
    window.show();
    QVERIFY(window.tree()->isVisible());
    QVERIFY(!window.picture()->isVisible());
    QVERIFY(!window.textView()->isVisible());
    QVERIFY(!window.tableCombo()->isVisible());
    QVERIFY(!window.tableLabel()->isVisible());
    QCOMPARE(window.tableLabel()->text(), QStringLiteral("Table:"));
}

void MainWindowTest::missingInstallFolderWarnsOnceAndUsesTheDefault() {
    // No registry entry, so nothing names the install.
    FakeInstall install(false);
    MessageRecorder messages;
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    // Exactly one message, shown during construction.
    QCOMPARE(messages.texts.size(), 1);
    // The sentence as it always was, then the folder used and how to choose another.
    const QStringList lines = messages.texts.front().split(QLatin1Char('\n'));
    QCOMPARE(lines.front(), QStringLiteral("Error, could not find Moo3 install dir, will use default"));
    QVERIFY(messages.texts.front().contains(QStringLiteral("Master of Orion 3")));
    QVERIFY(messages.texts.front().contains(QStringLiteral("Open game folder...")));
    // The window falls back to kDefaultInstallFolder, and the tree's top item takes its path from
    // it.
    QCOMPARE(window.installFolder(), std::string(kDefaultInstallFolder));
    TreeNode* top = window.treeModel()->Root()->children.front().get();
    QCOMPARE(window.BuildItemPath(top),
             std::string("C:\\Program Files\\Infogrames Interactive\\Master of Orion 3\\GameDataSets"));
    // The document area says that no game was found, where Velquor looked,
    // and offers the ways on, whole at the window's first size.
    window.show();
    // The first-start panel fills the document area when no game is found.
    CFirstStartPanel* panel = window.firstStart();
    QVERIFY(panel->isVisible());
    QVERIFY(panel->text().contains(QStringLiteral("Master of Orion 3")));
    QVERIFY(panel->text().contains(QStringLiteral("does not exist")));
#ifdef _WIN32
    QSKIP("the rest is about the Wine prefix the panel names, which Windows has none of");
#endif
    // dataFolder is prefix/drive_c/Moo3/GameDataSets, so three levels up is the prefix itself.
    const QString prefix = QDir::cleanPath(install.dataFolder() + QStringLiteral("/../../.."));
    QVERIFY(panel->text().contains(prefix));
    QCOMPARE(window.folderStatusText(), QString());  // the panel says it all, not a line cut short
    // Tall enough for its wrapped text at its current width and for its own minimum size, so
    // nothing is clipped.
    QVERIFY(panel->height() >= panel->heightForWidth(panel->width()));
    QVERIFY(panel->height() >= panel->minimumSizeHint().height());
    const QList<QPushButton*> buttons = panel->findChildren<QPushButton*>();
    // Two buttons in this order: a general folder choice, then one opening inside the prefix's
    // drive_c.
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0]->text(), QStringLiteral("Choose the game folder..."));
    QPushButton* inPrefix = buttons[1];
    QCOMPARE(inPrefix->text(), QStringLiteral("Choose in %1/drive_c...").arg(prefix));

    // Choosing the game's folder with the dialog (here opened in the prefix)
    // starts the tree again there, and the next window finds it again.
    const QString game = QDir::cleanPath(install.dataFolder() + QStringLiteral("/.."));
    QString openedAt;
    // Queued before the click, because the click opens a modal dialog and does not return until it
    // closes.
    ChooseInNextFolderDialog(game, &openedAt);
    inPrefix->click();
    // The prefix button's dialog opens at prefix/drive_c.
    QCOMPARE(openedAt, prefix + QStringLiteral("/drive_c"));
    QVERIFY(!panel->isVisible());
    QCOMPARE(window.folderStatusText(), QString());
    TreeNode* newTop = window.treeModel()->Root()->children.front().get();
    // BuildItemPath uses backslashes; they become slashes so it compares with Qt's path.
    QCOMPARE(QString::fromStdString(window.BuildItemPath(newTop)).replace(QLatin1Char('\\'), QLatin1Char('/')),
             game + QStringLiteral("/GameDataSets"));
    // A second window reads the choice from the settings and shows no new message.
    CBrowserDlg again(scratch.path().toStdString());
    QCOMPARE(again.installFolder(), window.installFolder());
    QCOMPARE(messages.texts.size(), 1);  // the folder chosen before is used without a word
}

// A folder chosen with the dialog is the one the next start loads, over the
// prefix that names the game, until the user goes back to the registered one;
// the title says which is loaded.
void MainWindowTest::aChosenFolderWinsOverThePrefixAtTheNextStart() {
#ifdef _WIN32
    QSKIP("the fake install is a chosen folder on Windows: no registry names one for all tests");
#endif
    FakeInstall install;
    // The folder the prefix's registry names, on disk: prefix/drive_c/Moo3.
    const QString registered = QDir::cleanPath(install.dataFolder() + QStringLiteral("/.."));
    QTemporaryDir other;
    // The other folder holds GameDataSets, so choosing it is accepted.
    QVERIFY(QDir(other.path()).mkpath(QStringLiteral("Moo3 Gold/GameDataSets")));
    const QString chosen = other.path() + QStringLiteral("/Moo3 Gold");
    MessageRecorder messages;
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    QCOMPARE(window.windowTitle(), QStringLiteral("Velquor (%1)").arg(registered));
    // Going back to the registered folder is disabled while that folder is already loaded.
    QVERIFY(!window.actions()->Action("useRegisteredFolder")->isEnabled());
    QString openedAt;
    ChooseInNextFolderDialog(chosen, &openedAt);
    // Opens the folder dialog, which the timer queued above answers.
    window.OnOpenGameFolder();
    QCOMPARE(openedAt, registered);  // where the game is on disk, not a Windows path
    QCOMPARE(window.windowTitle(), QStringLiteral("Velquor (%1)").arg(chosen));

    // A new window starts from the settings, so it loads the chosen folder and names it in the
    // title.
    CBrowserDlg again(scratch.path().toStdString());
    QCOMPARE(again.gameFolder().source, InstallFolderSource::Settings);
    QCOMPARE(QString::fromStdString(again.gameFolder().nativeFolder), chosen);
    QCOMPARE(again.windowTitle(), QStringLiteral("Velquor (%1)").arg(chosen));
    QCOMPARE(messages.texts, QStringList());

    QAction* registeredAction = again.actions()->Action("useRegisteredFolder");
    // Enabled now that a chosen folder is loaded instead of the registered one.
    QVERIFY(registeredAction->isEnabled());
    registeredAction->trigger();
    QCOMPARE(again.installFolder(), install.installPath());
    QCOMPARE(again.windowTitle(), QStringLiteral("Velquor (%1)").arg(registered));
    // A third window confirms that the choice was forgotten in the settings, not only in the
    // window.
    CBrowserDlg third(scratch.path().toStdString());
    QCOMPARE(third.installFolder(), install.installPath());
    QCOMPARE(messages.texts, QStringList());
}

void MainWindowTest::expandingAFolderListsItInFileSystemOrder() {
    FakeInstall install;
    // Folders and files that test order and expand buttons: a folder with a subfolder, an empty
    // folder, a file without extension, a text file and a .MOB file that is not a zip.
    install.makeFolder(QStringLiteral("Orion/GameData"));
    install.makeFolder(QStringLiteral("version.2"));
    install.writeFile(QStringLiteral("noext"), "x");
    install.writeFile(QStringLiteral("ReadMe.txt"), "x");
    install.writeFile(QStringLiteral("X.MOB"), "not a zip");
    MessageRecorder messages;
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    DataTreeModel* model = window.treeModel();
    TreeNode* top = model->Root()->children.front().get();

    window.tree()->expand(model->IndexFromNode(top));
    std::vector<std::string> shown;
    for (const auto& child : top->children) shown.push_back(child->text);
    // As Windows lists a folder: by name, letter case aside; folders among files.
    QCOMPARE(shown, (std::vector<std::string>{"noext", "Orion", "ReadMe.txt", "version.2", "X.MOB"}));

    // Whether the model offers an expand button for the named child.
    auto hasButton = [&](const char* name) { return model->hasChildren(model->IndexFromNode(ChildNamed(top, name))); };
    // Orion, noext and X.MOB offer a button before they are opened; the empty folder version.2 and
    // ReadMe.txt offer none.
    QVERIFY(hasButton("Orion"));
    QVERIFY(hasButton("noext"));
    QVERIFY(hasButton("X.MOB"));
    QVERIFY(!hasButton("version.2"));
    QVERIFY(!hasButton("ReadMe.txt"));

    // A file without extension expands to nothing and loses its button.
    TreeNode* noext = ChildNamed(top, "noext");
    // Expanding noext yields no children, and the model then stops offering its button.
    window.tree()->expand(model->IndexFromNode(noext));
    QVERIFY(noext->children.empty());
    QVERIFY(!hasButton("noext"));

    // A folder fills once; its path runs through every level.
    TreeNode* orion = ChildNamed(top, "Orion");
    window.tree()->expand(model->IndexFromNode(orion));
    TreeNode* gameData = ChildNamed(orion, "GameData");
    QVERIFY(gameData);
    // The path joins every level with backslashes below the install's GameDataSets.
    QCOMPARE(window.BuildItemPath(gameData), install.gamePath("Orion\\GameData"));
    // Collapsing and expanding again keeps the single child, so a folder is listed only once.
    window.tree()->collapse(model->IndexFromNode(orion));
    window.tree()->expand(model->IndexFromNode(orion));
    QCOMPARE(orion->children.size(), std::size_t(1));
}

void MainWindowTest::placesControlsByTheLayoutRules() {
    FakeInstall install;
    MessageRecorder messages;
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    // At 900x600: the tree at x 10, y 35, 275 wide, 555 high (600-35-10); the panes from x 305
    // (10+275+20), 585 wide (900-305-10); the picture starts lower, at y 70; the combo at x 605,
    // with the label ending at 595.
    window.LayoutControls(900, 600);
    QCOMPARE(window.tree()->geometry(), QRect(10, 35, 275, 555));
    QCOMPARE(window.picture()->geometry(), QRect(305, 70, 585, 520));
    QCOMPARE(window.textView()->geometry(), QRect(305, 35, 585, 555));
    QCOMPARE(window.tableCombo()->x(), 605);
    QCOMPARE(window.tableLabel()->geometry().right() + 1, 595);
    QCOMPARE(window.tableLabel()->y(), 37);

    // Resizing lays the window out again, whatever the size, below the menu bar.
    window.show();
    // 400 high leaves 355 (400-35-10) without a menu bar; once shown, the menu bar's height is
    // taken off as well.
    window.resize(901, 400);
    QCOMPARE(window.tree()->geometry(), QRect(10, 35, 275, 355 - window.menuBar()->height()));
    // A window too small for the margins gives a zero size, not a negative one.
    window.resize(20, 20);
    QCOMPARE(window.tree()->size(), QSize(0, 0));
}

void MainWindowTest::commandsDoNothingOutsideTheirModes() {
    FakeInstall install;
    MessageRecorder messages;
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    window.show();
    QCOMPARE(window.viewMode(), ViewMode::None);
    // Text, a selection and clipboard contents set beforehand, so any effect of the commands would
    // show.
    window.textView()->setPlainText(QStringLiteral("keep me"));
    window.textView()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("clipboard"));

    // In ViewMode::None, cut, paste, copy and save change nothing and show no message.
    window.OnCut();
    window.OnPaste();
    window.OnCopy();
    window.OnSave();
    QCOMPARE(window.textView()->toPlainText(), QStringLiteral("keep me"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clipboard"));
    QCOMPARE(messages.texts.size(), 0);
}

void MainWindowTest::escapeClosesTheWindow() {
    FakeInstall install;
    MessageRecorder messages;
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    window.show();
    // Waits until the window is on screen so the key event reaches it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Escape rejects the window as a QDialog, hiding it and setting the result to Rejected.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

void MainWindowTest::aboutBoxShowsTheVersion() {
    FakeInstall install;
    MessageRecorder messages;
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    window.show();
    QString title;
    QStringList labels;
    // Queued because OnAbout blocks while the box is open; the lambda reads the title and labels,
    // then accepts the box.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        // With no modal widget, title stays empty and the comparison below fails.
        if (!box) return;
        title = box->windowTitle();
        for (QLabel* label : box->findChildren<QLabel*>()) labels << label->text();
        static_cast<QDialog*>(box)->accept();
    });
    window.OnAbout();
    QCOMPARE(title, QStringLiteral("About Velquor"));
    QVERIFY(labels.contains(QStringLiteral("Velquor Version 0.9 Beta 1")));
    // Closing the about box leaves the main window open.
    QVERIFY(window.isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
