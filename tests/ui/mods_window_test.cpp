// Mod packages in the window: what an install will do, shown before it is
// done; install and uninstall leaving the data folder as it was, byte for
// byte; the tree's marks of installed files; and an operation a kill cut
// short, finished when the window opens the folder.

#include "core/mods/mod_store.h"
#include "ui/app/browser_dlg.h"
#include "ui/app/window_actions.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"
#include "ui/mods/mod_actions.h"
#include "ui/mods/mods_panel.h"

#include "document_window.h"
#include "gui_test_support.h"
#include "zip_fixture.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>
#include <map>
#include <memory>

using namespace velquor;
using namespace velquor::test;

namespace {

namespace fs = std::filesystem;

// Every file below a folder by its relative path, with its bytes.
std::map<std::string, QByteArray> Snapshot(const QString& folder) {
    std::map<std::string, QByteArray> files;
    const fs::path root = folder.toStdString();
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] =
                ReadFile(QString::fromStdString(entry.path().string()));
    return files;
}

// Answers the install and uninstall questions and records every report while it lives.
struct ModDialogs {
    explicit ModDialogs(bool proceed = true) {
        SetProceedHandler([this, proceed](const QString&, const QString& text, const QString& details) {
            questions << text + QLatin1Char('\n') + details;
            return proceed;
        });
        SetReportHandler([this](const QString&, const QString& text, const QString& details) {
            reports << text + QLatin1Char('\n') + details;
        });
    }
    ~ModDialogs() {
        SetProceedHandler({});
        SetReportHandler({});
    }
    QStringList questions;
    QStringList reports;
    MessageRecorder messages;
};

// The game's archive, a user's loose copy of one of its files, and a loose
// file equal to its original.
void WriteGameFiles(const FakeInstall& install) {
    WriteZip(install.nativeFile("Data.mob"), {{"Tables/Ships.txt", "ships\r\n"}, {"Same.txt", "same\r\n"}});
    install.writeFile(QStringLiteral("Tables/Ships.txt"), "my own ships\r\n");
    install.writeFile(QStringLiteral("Same.txt"), "same\r\n");
}

// A package that replaces the user's copy (named in another case), adds a
// file in a new folder and holds one the folder has already.
QString WritePackage(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name + QStringLiteral(".zip"));
    WriteZip(path.toStdString(), {{"CHANGES.txt", "the mod's changes\n"},
                                  {"GameDataSets/TABLES/SHIPS.TXT", "the mod's ships\r\n"},
                                  {"GameDataSets/Extra/Added.txt", "added\r\n"},
                                  {"GameDataSets/Same.txt", "same\r\n"}});
    return path;
}

QString ToolTip(CBrowserDlg& window, TreeNode* node) {
    return window.treeModel()->data(window.treeModel()->IndexFromNode(node), Qt::ToolTipRole).toString();
}

bool Marked(CBrowserDlg& window, TreeNode* node) {
    return window.treeModel()->data(window.treeModel()->IndexFromNode(node), Qt::BackgroundRole).isValid();
}

TreeNode* Expanded(Window& window, TreeNode* parent, const std::string& name) {
    TreeNode* node = ChildNamed(parent, name);
    if (node) window.dialog.tree()->expand(window.dialog.treeModel()->IndexFromNode(node));
    return node;
}

QString StoreFolder(const FakeInstall& install) {
    return QString::fromStdString(CModStore::FolderFor(install.dataFolder().toStdString()));
}

}  // namespace

class ModsTest : public QObject {
    Q_OBJECT
private slots:
    void thePackageListsWhatItPacksAndWhatItLeavesOut();
    void theInstallShowsWhatItWillDoAndWritesNothingWhenRefused();
    void installThenUninstallGivesTheFolderBack();
    void aFileEditedAfterTheInstallIsKeptAndNamed();
    void anInstallCutShortIsFinishedWhenTheWindowOpens();
};

void ModsTest::thePackageListsWhatItPacksAndWhatItLeavesOut() {
    FakeInstall install;
    WriteGameFiles(install);
    install.writeFile(QStringLiteral("New.txt"), "new\r\n");
    QTemporaryDir out;
    const QString zip = out.filePath(QStringLiteral("Mine.zip"));
    Window window;
    ModDialogs dialogs;
    QVERIFY(window.dialog.modActions()->MakePackage(zip));
    QCOMPARE(dialogs.reports.size(), 1);
    const QString report = dialogs.reports.front();
    QVERIFY2(report.contains(QStringLiteral("holds 2 files and CHANGES.txt. 1 loose copies equal")),
             qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("    New.txt    (new file)\n")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("    Tables\\Ships.txt\n")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Left out, equal to their originals (1):\n    Same.txt\n")),
             qPrintable(report));
    QVERIFY(ReadFile(zip).startsWith("PK"));
    // Where it cannot be written, the user is told and nothing is claimed.
    QVERIFY(!window.dialog.modActions()->MakePackage(out.filePath(QStringLiteral("missing/Mine.zip"))));
    QCOMPARE(dialogs.reports.size(), 1);
    QCOMPARE(dialogs.messages.texts.size(), 1);
    QVERIFY(dialogs.messages.texts.front().startsWith(QStringLiteral("Could not make the mod package")));
}

void ModsTest::theInstallShowsWhatItWillDoAndWritesNothingWhenRefused() {
    FakeInstall install;
    WriteGameFiles(install);
    QTemporaryDir packages;
    const QString first = WritePackage(packages, QStringLiteral("First"));
    Window window;
    const auto before = Snapshot(install.dataFolder());

    {
        ModDialogs dialogs(false);
        QVERIFY(!window.dialog.modActions()->InstallPackage(first));
        QCOMPARE(dialogs.questions.size(), 1);
        const QString shown = dialogs.questions.front();
        QVERIFY2(shown.contains(QStringLiteral("It adds 1 files, replaces 1 and leaves 1 alone")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Adds (1):\n    Extra\\Added.txt\n")), qPrintable(shown));
        // Placed where the game finds the file, in the case it has on disk; the user's own copy named as such.
        QVERIFY2(shown.contains(QStringLiteral("Replaces (1):\n    Tables\\Ships.txt    (a loose copy that differs")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("holds the same bytes:\n    Same.txt\n")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("the mod's changes")), qPrintable(shown));
    }
    QVERIFY(Snapshot(install.dataFolder()) == before);
    QVERIFY(!QFile::exists(StoreFolder(install)));

    // Unsaved edits of a file it would replace are asked about first; Cancel installs nothing.
    QVERIFY(window.Select({"Same.txt"}));
    window.dialog.textView()->insertPlainText(QStringLiteral("typed "));
    {
        ModDialogs dialogs;
        QStringList asked;
        SetSaveChoiceHandler([&asked](const QString& text) {
            asked << text;
            return SaveChoice::Cancel;
        });
        QVERIFY(!window.dialog.modActions()->InstallPackage(first));
        SetSaveChoiceHandler({});
        QCOMPARE(asked.size(), 1);
        QVERIFY(dialogs.questions.isEmpty());
    }
    QVERIFY(Snapshot(install.dataFolder()) == before);
    SetSaveChoiceHandler([](const QString&) { return SaveChoice::Discard; });
    window.dialog.tree()->setCurrentIndex({});
    SetSaveChoiceHandler({});

    // Over an installed package, the file it replaces is named as that package's.
    {
        ModDialogs dialogs;
        QVERIFY(window.dialog.modActions()->InstallPackage(first));
    }
    QTemporaryDir more;
    WriteZip(more.filePath(QStringLiteral("Second.zip")).toStdString(),
             {{"GameDataSets/Tables/Ships.txt", "the second mod's ships\r\n"}});
    ModDialogs dialogs(false);
    QVERIFY(!window.dialog.modActions()->InstallPackage(more.filePath(QStringLiteral("Second.zip"))));
    QVERIFY2(dialogs.questions.front().contains(
                 QStringLiteral("Tables\\Ships.txt    (the file of the installed package First)")),
             qPrintable(dialogs.questions.front()));
    // A package of a name installed already is refused before anything is asked.
    QVERIFY(!window.dialog.modActions()->InstallPackage(first));
    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(dialogs.messages.texts.size(), 1);
    QVERIFY(dialogs.messages.texts.front().contains(QStringLiteral("installed already")));
}

void ModsTest::installThenUninstallGivesTheFolderBack() {
    FakeInstall install;
    WriteGameFiles(install);
    QTemporaryDir packages;
    const QString first = WritePackage(packages, QStringLiteral("First"));
    Window window;
    Expanded(window, window.top, "Tables");
    const auto before = Snapshot(install.dataFolder());

    ModDialogs dialogs;
    QVERIFY(window.dialog.modActions()->InstallPackage(first));
    QCOMPARE(ReadFile(install.dataFolder() + QStringLiteral("/Tables/Ships.txt")), QByteArray("the mod's ships\r\n"));
    QCOMPARE(ReadFile(install.dataFolder() + QStringLiteral("/Extra/Added.txt")), QByteArray("added\r\n"));
    QVERIFY(!QDir(install.dataFolder()).entryList().contains(QStringLiteral("TABLES")));

    // The tree shows the new folder at once; the package's files are marked and name it.
    TreeNode* ships = ChildNamed(ChildNamed(window.top, "Tables"), "Ships.txt");
    TreeNode* added = ChildNamed(Expanded(window, window.top, "Extra"), "Added.txt");
    TreeNode* same = ChildNamed(window.top, "Same.txt");
    QVERIFY(ships && added && same);
    for (TreeNode* node : {ships, added, same}) {
        QVERIFY(Marked(window.dialog, node));
        QVERIFY2(ToolTip(window.dialog, node).endsWith(QStringLiteral("Put here by the mod package First")),
                 qPrintable(ToolTip(window.dialog, node)));
    }
    QVERIFY(!Marked(window.dialog, ChildNamed(window.top, "Tables")));

    // The package's new file is the one shown when it is uninstalled.
    window.dialog.tree()->setCurrentIndex(window.dialog.treeModel()->IndexFromNode(added));
    QVERIFY(window.dialog.windowTitle().startsWith(QStringLiteral("Velquor - Added.txt[*] (")));

    // The Mods panel lists it with its files and uninstalls it.
    window.dialog.modActions()->OnShowMods();
    CModsPanel* panel = window.dialog.modActions()->modsPanel();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->list()->topLevelItemCount(), 1);
    QTreeWidgetItem* package = panel->list()->topLevelItem(0);
    QCOMPARE(package->text(0), QStringLiteral("1. First"));
    QCOMPARE(package->childCount(), 3);
    QVERIFY(!panel->uninstallButton()->isEnabled());
    panel->list()->setCurrentItem(package->child(1));
    QVERIFY(panel->uninstallButton()->isEnabled());
    QTest::mouseClick(panel->uninstallButton(), Qt::LeftButton);

    QVERIFY(Snapshot(install.dataFolder()) == before);
    QCOMPARE(dialogs.reports.size(), 1);
    QVERIFY(dialogs.reports.front().contains(QStringLiteral("restored\tTables\\Ships.txt")));
    QVERIFY(dialogs.reports.front().contains(QStringLiteral("removed\tExtra\\Added.txt")));
    QCOMPARE(panel->list()->topLevelItem(0)->childCount(), 0);  // "no package is installed"
    QVERIFY(panel->ChosenPackage().empty());
    // The folder the package made is gone from the tree, with the file that was shown; nothing is marked.
    QVERIFY(!ChildNamed(window.top, "Extra"));
    QCOMPARE(window.dialog.treeModel()->NodeFromIndex(window.dialog.tree()->currentIndex()), window.top);
    QVERIFY(window.dialog.windowTitle().startsWith(QStringLiteral("Velquor (")));
    QVERIFY(!Marked(window.dialog, ChildNamed(ChildNamed(window.top, "Tables"), "Ships.txt")));
    QVERIFY(dialogs.messages.texts.isEmpty());
}

void ModsTest::aFileEditedAfterTheInstallIsKeptAndNamed() {
    FakeInstall install;
    WriteGameFiles(install);
    QTemporaryDir packages;
    Window window;
    ModDialogs dialogs;
    QVERIFY(window.dialog.modActions()->InstallPackage(WritePackage(packages, QStringLiteral("First"))));
    install.writeFile(QStringLiteral("Tables/Ships.txt"), "edited after the install\r\n");
    install.writeFile(QStringLiteral("Extra/Added.txt"), "added, then edited\r\n");

    QVERIFY(window.dialog.modActions()->Uninstall("first"));
    // What lay below comes back; the edit over it is kept in the store and the report says where.
    QCOMPARE(ReadFile(install.dataFolder() + QStringLiteral("/Tables/Ships.txt")), QByteArray("my own ships\r\n"));
    const QString report = dialogs.reports.last();
    const QString marker = QStringLiteral("Tables\\Ships.txt was changed since the package wrote it; it is kept at ");
    const qsizetype at = report.indexOf(marker);
    QVERIFY2(at >= 0, qPrintable(report));
    const QString keptAt = report.mid(at + marker.size()).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(keptAt.startsWith(Shown(StoreFolder(install))), qPrintable(keptAt));
    QCOMPARE(ReadFile(keptAt), QByteArray("edited after the install\r\n"));
    // With nothing below it, the edited file stays where it is.
    QCOMPARE(ReadFile(install.dataFolder() + QStringLiteral("/Extra/Added.txt")), QByteArray("added, then edited\r\n"));
    QVERIFY(report.contains(QStringLiteral("Extra\\Added.txt was changed since the package wrote it; it is kept at ") +
                            Shown(install.dataFolder() + QStringLiteral("/Extra/Added.txt"))));
}

void ModsTest::anInstallCutShortIsFinishedWhenTheWindowOpens() {
    // The command line installs, stopped right before each change on disk in
    // turn, as a kill would; the window opened next finds the folder whole.
    QTemporaryDir packages;
    bool ranThrough = false;
    int finishedByTheWindow = 0;
    for (int step = 1; step <= 40 && !ranThrough; ++step) {
        FakeInstall install;
        WriteGameFiles(install);
        const QString package = WritePackage(packages, QStringLiteral("First"));
        const auto before = Snapshot(install.dataFolder());

        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELQUOR_TEST_EXIT_AT_STEP"), QString::number(step));
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(VELQUOR_CLI), {QStringLiteral("install-mod"), package, install.dataFolder()});
        QVERIFY(cli.waitForFinished(60000));
        ranThrough = cli.exitCode() == 0;
        QVERIFY2(ranThrough || cli.exitCode() == 86, qPrintable(cli.readAllStandardError()));

        const bool cutShort = QFile::exists(StoreFolder(install) + QStringLiteral("/journal.txt"));
        ModDialogs dialogs;
        Window window;
        QVERIFY(!QFile::exists(StoreFolder(install) + QStringLiteral("/journal.txt")));
        if (cutShort) {
            // Finished, and the user told so.
            QCOMPARE(dialogs.reports.size(), 1);
            QVERIFY(dialogs.reports.front().contains(QStringLiteral("The install First that was cut short")));
            ++finishedByTheWindow;
        }
        const auto after = Snapshot(install.dataFolder());
        const bool installed =
            ReadFile(install.dataFolder() + QStringLiteral("/Tables/Ships.txt")) == "the mod's ships\r\n";
        if (!installed) {
            QVERIFY2(after == before, qPrintable(QStringLiteral("step %1").arg(step)));
            QVERIFY(window.dialog.modActions()->installed().mods.empty());
            continue;
        }
        QCOMPARE(ReadFile(install.dataFolder() + QStringLiteral("/Extra/Added.txt")), QByteArray("added\r\n"));
        QCOMPARE(window.dialog.modActions()->installed().mods.size(), std::size_t{1});
        QVERIFY(Marked(window.dialog, ChildNamed(window.top, "Same.txt")));
        if (ranThrough) {
            // Taken out by the command line, the marks go on F5.
            QProcess uninstall;
            uninstall.start(QStringLiteral(VELQUOR_CLI),
                            {QStringLiteral("uninstall-mod"), QStringLiteral("First"), install.dataFolder()});
            QVERIFY(uninstall.waitForFinished(60000) && uninstall.exitCode() == 0);
            QVERIFY(Marked(window.dialog, ChildNamed(window.top, "Same.txt")));
            window.dialog.actions()->Action("refresh")->trigger();
            QVERIFY(!Marked(window.dialog, ChildNamed(window.top, "Same.txt")));
            QVERIFY2(Snapshot(install.dataFolder()) == before, qPrintable(QStringLiteral("step %1").arg(step)));
            continue;
        }
        // And it comes out again whole.
        QVERIFY(window.dialog.modActions()->Uninstall("First"));
        QVERIFY2(Snapshot(install.dataFolder()) == before, qPrintable(QStringLiteral("step %1").arg(step)));
        QVERIFY(dialogs.messages.texts.isEmpty());
    }
    QVERIFY(ranThrough);
    QVERIFY(finishedByTheWindow > 0);
}

QTEST_MAIN(ModsTest)
#include "mods_window_test.moc"
