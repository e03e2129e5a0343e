// Which copy the game reads, as the window shows it: marks on archive
// entries with a loose copy and on the loose files that override them, kept
// up to date after a save and on F5.

#include "ui/app/browser_dlg.h"
#include "ui/app/counterpart_banner.h"
#include "ui/app/window_actions.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"
#include "ui/tables/grid_ctrl.h"
#include "ui/text/text_editor.h"

#include "document_window.h"
#include "gui_test_support.h"
#include "zip_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace velquor;
using namespace velquor::test;

namespace {

QString ToolTip(CBrowserDlg& window, TreeNode* node) {
    return window.treeModel()->data(window.treeModel()->IndexFromNode(node), Qt::ToolTipRole).toString();
}

// Lists the archive item and waits for its marks' worker.
void ListArchive(Window& window, TreeNode* archive) {
    window.dialog.tree()->expand(window.dialog.treeModel()->IndexFromNode(archive));
    QTRY_VERIFY(Listed(window.dialog, archive));
    QTRY_VERIFY(!window.dialog.dataTree()->IsListing());
}

}  // namespace

class OverridesTest : public QObject {
    Q_OBJECT
private slots:
    void entriesAndLooseFilesAreMarked();
    void aSaveAndF5UpdateTheTree();
    void theBannerLeadsToTheCopyTheGameReads();
    void theCounterpartOpensOnTheTableShown();
    void onlyWhatTheModsChangeIsShownOnRequest();
    void restoringTheOriginalKeepsTheLooseCopy();
};

void OverridesTest::entriesAndLooseFilesAreMarked() {
    FakeInstall install;
    WriteZip(install.nativeFile("Data.mob"),
             {{"Tables/Ships.txt", "ships"}, {"Tables/Races.txt", "races"}, {"Text/Intro.txt", "intro"}});
    install.writeFile(QStringLiteral("TABLES/SHIPS.TXT"), "the mod's ships");
    install.writeFile(QStringLiteral("Text/Intro.txt"), "intro");
    Window window;
    TreeNode* archive = ChildNamed(window.top, "Data.mob");
    QVERIFY(archive);
    ListArchive(window, archive);

    TreeNode* ships = ChildNamed(archive, "Tables\\Ships.txt");
    TreeNode* races = ChildNamed(archive, "Tables\\Races.txt");
    TreeNode* intro = ChildNamed(archive, "Text\\Intro.txt");
    QVERIFY(ships && races && intro);
    QTRY_COMPARE(ships->mark.state, CopyState::Differs);
    QCOMPARE(ships->mark.kind, TreeMark::Kind::Overridden);
    QCOMPARE(QString::fromStdString(ships->mark.loosePath), Shown(install.dataFolder() + "/TABLES/SHIPS.TXT"));
    QVERIFY(ToolTip(window.dialog, ships).startsWith(QStringLiteral("The game reads the loose copy ")));
    QVERIFY(ToolTip(window.dialog, ships).contains(QStringLiteral("differs")));
    QCOMPARE(intro->mark.state, CopyState::Same);
    QCOMPARE(races->mark.kind, TreeMark::Kind::None);
    QCOMPARE(ToolTip(window.dialog, races), QStringLiteral("Tables\\Races.txt"));
    // Item texts stay as they were, so tree paths still work.
    QCOMPARE(window.dialog.BuildItemPath(ships), install.gamePath("Data.mob\\Tables\\Ships.txt"));
    const QModelIndex shipsIndex = window.dialog.treeModel()->IndexFromNode(ships);
    QVERIFY(window.dialog.treeModel()->data(shipsIndex, Qt::FontRole).value<QFont>().italic());
    // A copy that differs (what a mod changes) looks other than one that holds the same bytes.
    const QModelIndex introIndex = window.dialog.treeModel()->IndexFromNode(intro);
    const auto role = [&window](const QModelIndex& index, int r) { return window.dialog.treeModel()->data(index, r); };
    QVERIFY(role(introIndex, Qt::FontRole).value<QFont>().italic());
    QVERIFY(role(shipsIndex, Qt::ForegroundRole) != role(introIndex, Qt::ForegroundRole));
    QVERIFY(!role(shipsIndex, Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(role(introIndex, Qt::DecorationRole).value<QIcon>().isNull());

    // The loose file names the archive entry it overrides.
    window.dialog.tree()->expand(window.dialog.treeModel()->IndexFromNode(ChildNamed(window.top, "TABLES")));
    TreeNode* loose = ChildNamed(ChildNamed(window.top, "TABLES"), "SHIPS.TXT");
    QVERIFY(loose);
    QTRY_COMPARE(loose->mark.kind, TreeMark::Kind::Overriding);
    QCOMPARE(loose->mark.archiveTreePath, install.gamePath("Data.mob"));
    QCOMPARE(loose->mark.entryName, std::string("Tables\\Ships.txt"));
    QCOMPARE(ToolTip(window.dialog, loose),
             QStringLiteral("Overrides %1 Tables\\Ships.txt").arg(Shown(install.dataFolder() + "/Data.mob")));
}

void OverridesTest::aSaveAndF5UpdateTheTree() {
    FakeInstall install;
    WriteZip(install.nativeFile("Data.mob"), {{"Tables/Ships.txt", "ships"}, {"Tables/Races.txt", "races"}});
    install.makeFolder(QStringLiteral("Tables"));
    install.writeFile(QStringLiteral("Tables/Old.txt"), "old");
    MessageRecorder messages;
    Window window;
    TreeNode* archive = ChildNamed(window.top, "Data.mob");
    TreeNode* tables = ChildNamed(window.top, "Tables");
    window.dialog.tree()->expand(window.dialog.treeModel()->IndexFromNode(tables));
    ListArchive(window, archive);
    TreeNode* ships = ChildNamed(archive, "Tables\\Ships.txt");
    QCOMPARE(ships->mark.kind, TreeMark::Kind::None);
    QCOMPARE(tables->children.size(), std::size_t(1));

    // Saving the entry makes its loose copy: it appears in its shown folder at once, and both are marked.
    QVERIFY(window.Select({"Data.mob", "Tables\\Ships.txt"}));
    window.dialog.textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.dialog.textView(), QStringLiteral("!"));
    window.dialog.OnSave();
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(tables->children.size(), std::size_t(2));
    QCOMPARE(tables->children[0]->text, std::string("Old.txt"));
    QCOMPARE(tables->children[1]->text, std::string("Ships.txt"));  // by name, as the folder lists
    QTRY_COMPARE(ships->mark.state, CopyState::Differs);
    QTRY_COMPARE(tables->children[1]->mark.kind, TreeMark::Kind::Overriding);

    // F5: a file another program added appears, one it removed goes.
    install.writeFile(QStringLiteral("Tables/Races.txt"), "races");
    QFile::remove(install.dataFolder() + "/Tables/Old.txt");
    QTest::keyClick(&window.dialog, Qt::Key_F5);
    QCOMPARE(tables->children.size(), std::size_t(2));
    QCOMPARE(tables->children[0]->text, std::string("Races.txt"));
    QCOMPARE(tables->children[1]->text, std::string("Ships.txt"));
    TreeNode* races = ChildNamed(archive, "Tables\\Races.txt");
    QTRY_COMPARE(races->mark.state, CopyState::Same);
    QTRY_COMPARE(tables->children[0]->mark.kind, TreeMark::Kind::Overriding);
    // The item shown is kept even when its file goes.
    QVERIFY(window.Select({"Tables", "Races.txt"}));
    QFile::remove(install.dataFolder() + "/Tables/Races.txt");
    QTest::keyClick(&window.dialog, Qt::Key_F5);
    QVERIFY(ChildNamed(tables, "Races.txt"));
    QTRY_COMPARE(races->mark.kind, TreeMark::Kind::None);
}

void OverridesTest::theBannerLeadsToTheCopyTheGameReads() {
    FakeInstall install;
    WriteZip(install.nativeFile("Data.mob"), {{"Tables/Ships.txt", "archived"}, {"Tables/Races.txt", "races"}});
    install.writeFile(QStringLiteral("TABLES/SHIPS.TXT"), "the mod's");
#ifndef _WIN32
    // Wine's drive link: paths are still shown as the file manager shows them, through drive_c.
    const QString prefix = QDir::cleanPath(install.dataFolder() + QStringLiteral("/../../.."));
    QVERIFY(QDir(prefix).mkpath(QStringLiteral("dosdevices")));
    QVERIFY(QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:")));
#endif
    Window window;
    TreeNode* archive = ChildNamed(window.top, "Data.mob");
    ListArchive(window, archive);
    CCounterpartBanner* banner = window.dialog.banner();

    // Right after opening, before the marks' worker would have said so.
    QVERIFY(window.Select({"Data.mob", "Tables\\Races.txt"}));
    QVERIFY(!banner->isVisible());
    const QRect withoutBanner = window.dialog.textView()->geometry();
    QVERIFY(window.Select({"Data.mob", "Tables\\Ships.txt"}));
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->text(), QStringLiteral("The game reads the loose copy %1 instead")
                                 .arg(Shown(install.dataFolder() + "/TABLES/SHIPS.TXT")));
    // The document moves down below the banner.
    QVERIFY(window.dialog.textView()->geometry().top() >= banner->geometry().bottom());
    QCOMPARE(window.dialog.textView()->geometry().bottom(), withoutBanner.bottom());

    // Its button opens the loose copy.
    QTest::mouseClick(banner->button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(window.dialog.textView()->toPlainText(), QStringLiteral("the mod's"));
    QCOMPARE(window.dialog.currentPath(), install.gamePath("TABLES\\SHIPS.TXT"));
    // On the loose copy the banner names the entry it overrides.
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->text(),
             QStringLiteral("Overrides %1 Tables\\Ships.txt").arg(Shown(install.dataFolder() + "/Data.mob")));
    QCOMPARE(banner->button()->text(), QStringLiteral("Compare with the original"));
    // Which compares it with the archive's entry.
    QVERIFY(!window.dialog.textEditor()->IsComparing());
    QTest::mouseClick(banner->button(), Qt::LeftButton);
    QVERIFY(window.dialog.textEditor()->IsComparing());

    // Nothing of the kind on a folder or a file without a counterpart.
    QVERIFY(window.Select({"TABLES"}));
    QVERIFY(!banner->isVisible());
    QCOMPARE(window.dialog.textView()->geometry().top(), withoutBanner.top());
}

// From an entry to its loose copy and back, the table of the same name stays shown.
void OverridesTest::theCounterpartOpensOnTheTableShown() {
    const std::string tables =
        "TableStart\tArmour\r\nColumnHeadingsStart\tV\r\nPlate\t1\r\nTableEnd\r\n"
        "TableStart\tShips\r\nColumnHeadingsStart\tV\r\nScout\t2\r\nTableEnd\r\n";
    FakeInstall install;
    WriteZip(install.nativeFile("Data.mob"), {{"Tables/Ships.txt", tables}});
    // The mod's copy has a table more, before the one shown.
    install.writeFile(QStringLiteral("Tables/Ships.txt"),
                      QByteArray("TableStart\tAdded\r\nColumnHeadingsStart\tV\r\nNew\t0\r\nTableEnd\r\n") +
                          QByteArray::fromStdString(tables));
    MessageRecorder messages;
    Window window;
    ListArchive(window, ChildNamed(window.top, "Data.mob"));
    QVERIFY(window.Select({"Data.mob", "Tables\\Ships.txt"}));
    window.ChooseTable(QStringLiteral("Ships"));

    window.dialog.actions()->Action("openLooseCopy")->trigger();
    QCOMPARE(window.dialog.currentPath(), install.gamePath("Tables\\Ships.txt"));
    QCOMPARE(window.dialog.tableCombo()->currentText(), QStringLiteral("Ships"));
    QCOMPARE(window.dialog.shownGrid()->CellText(1, 0), QStringLiteral("Scout"));

    // And back, to the entry the loose copy overrides.
    window.ChooseTable(QStringLiteral("Armour"));
    QAction* back = window.dialog.actions()->Action("openOriginal");
    QVERIFY(back->isEnabled());
    back->trigger();
    QTRY_COMPARE(window.dialog.currentPath(), install.gamePath("Data.mob\\Tables\\Ships.txt"));
    QCOMPARE(window.dialog.tableCombo()->currentText(), QStringLiteral("Armour"));
    QVERIFY(!window.dialog.actions()->Action("openOriginal")->isEnabled());
    QCOMPARE(messages.texts, QStringList());
}

// "Only what the mods change": the entries whose loose copy differs, those
// copies, and the way to them; rows read later follow the same rule.
void OverridesTest::onlyWhatTheModsChangeIsShownOnRequest() {
    FakeInstall install;
    WriteZip(install.nativeFile("Data.mob"),
             {{"Tables/Ships.txt", "ships"}, {"Tables/Races.txt", "races"}, {"Text/Intro.txt", "intro"}});
    WriteZip(install.nativeFile("Untouched.mob"), {{"a.txt", "a"}});
    install.writeFile(QStringLiteral("TABLES/SHIPS.TXT"), "the mod's ships");
    install.writeFile(QStringLiteral("TABLES/RACES.TXT"), "races");
    install.writeFile(QStringLiteral("Other/notes.txt"), "mine");
    MessageRecorder messages;
    Window window;
    QTreeView* tree = window.dialog.tree();
    DataTreeModel* model = window.dialog.treeModel();
    const auto shown = [&](TreeNode* node) {
        QStringList texts;
        for (const auto& child : node->children)
            if (!tree->isRowHidden(child->Row(), model->IndexFromNode(node)))
                texts << QString::fromStdString(child->text);
        texts.sort();
        return texts;
    };
    const QStringList everything = shown(window.top);

    QAction* filter = window.dialog.actions()->Action("onlyChanged");
    QVERIFY(filter->isCheckable());
    filter->setChecked(true);
    QCOMPARE(shown(window.top), (QStringList{"Data.mob", "TABLES"}));
    QCOMPARE(window.dialog.statusText(), QStringLiteral("The mods change 1 archive entry"));
    // Listed after the filter was switched on.
    TreeNode* archive = ChildNamed(window.top, "Data.mob");
    ListArchive(window, archive);
    QCOMPARE(shown(archive), QStringList{"Tables\\Ships.txt"});
    TreeNode* tables = ChildNamed(window.top, "TABLES");
    tree->expand(model->IndexFromNode(tables));
    QCOMPARE(shown(tables), QStringList{"SHIPS.TXT"});

    // F5 after a change on disk: the copy that held the same bytes now differs.
    install.writeFile(QStringLiteral("TABLES/RACES.TXT"), "the mod's races");
    QTest::keyClick(&window.dialog, Qt::Key_F5);
    QCOMPARE(shown(tables), (QStringList{"RACES.TXT", "SHIPS.TXT"}));
    QCOMPARE(shown(archive), (QStringList{"Tables\\Races.txt", "Tables\\Ships.txt"}));

    filter->setChecked(false);
    QCOMPARE(shown(window.top), everything);
    QCOMPARE(shown(archive).size(), 3);
    QCOMPARE(messages.texts, QStringList());
}

// "Restore the original" on a loose copy: asked first; the copy goes to the
// mod store, and the archive entry, read by the game again, is shown.
void OverridesTest::restoringTheOriginalKeepsTheLooseCopy() {
    FakeInstall install;
    WriteZip(install.nativeFile("Data.mob"), {{"Tables/Ships.txt", "archived"}});
    install.writeFile(QStringLiteral("Tables/Ships.txt"), "the mod's");
    const QString loose = install.dataFolder() + QStringLiteral("/Tables/Ships.txt");
    MessageRecorder messages;
    Window window;
    ListArchive(window, ChildNamed(window.top, "Data.mob"));
    QVERIFY(window.Select({"Data.mob", "Tables\\Ships.txt"}));
    QVERIFY(!window.dialog.actions()->Action("restoreOriginal")->isEnabled());
    QVERIFY(window.Select({"Tables", "Ships.txt"}));
    QAction* restore = window.dialog.actions()->Action("restoreOriginal");
    QVERIFY(restore->isEnabled());
    {
        ToDoAnswer no(false);
        restore->trigger();
        QCOMPARE(no.questions.size(), 1);
        QVERIFY(no.questions[0].contains(Shown(loose)));
    }
    QCOMPARE(ReadFile(loose), QByteArray("the mod's"));
    {
        ToDoAnswer yes(true);
        restore->trigger();
    }
    QVERIFY(!QFile::exists(loose));
    QCOMPARE(ReadFile(install.dataFolder() + QStringLiteral(".velquor-mods/kept/restored/Tables/Ships.txt")),
             QByteArray("the mod's"));
    QTRY_COMPARE(window.dialog.currentPath(), install.gamePath("Data.mob\\Tables\\Ships.txt"));
    QCOMPARE(window.dialog.textView()->toPlainText(), QStringLiteral("archived"));
    QVERIFY(!window.dialog.banner()->isVisible());
    QVERIFY(!ChildNamed(ChildNamed(window.top, "Tables"), "Ships.txt"));
    QVERIFY(window.dialog.statusText().contains(QStringLiteral("kept at")));
    QCOMPARE(messages.texts, QStringList());
}

QTEST_MAIN(OverridesTest)
#include "overrides_test.moc"
