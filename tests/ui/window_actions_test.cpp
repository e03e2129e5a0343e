// The window's actions: one table of rows whose names the editors know,
// keys that no two rows share, a menu for every action; and their state
// following the editor shown, with the steps that reach the loose copy, the
// comparison and "Changes only", and the grid's context menu built of them.

#include "ui/app/window_actions.h"
#include "ui/app/browser_dlg.h"
#include "ui/editing/find_bar.h"
#include "ui/editing/message_boxes.h"
#include "ui/tables/grid_ctrl.h"
#include "ui/tables/table_editor.h"
#include "ui/text/text_editor.h"

#include "document_window.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "zip_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <vector>

using namespace velquor;
using namespace velquor::test;

namespace {

// A minimal table file: one table named Ships with a Cost heading and two rows, with \r\n line
// ends.
const QByteArray kShips = "TableStart\tShips\r\nColumnHeadingsStart\tCost\r\nScout\t10\r\nFrigate\t25\r\nTableEnd\r\n";

// Reads the enabled state of the named action in the dialog's action table.
bool Enabled(Window& window, const char* name) { return window.dialog.actions()->Action(name)->isEnabled(); }

// The object names of the actions of the context menu the grid opens.
QStringList GridContextMenu(CGridCtrl* grid) {
    QStringList names;
    // The names are only filled before the return if the grid runs its menu in an event loop of
    // its own. That loop lets this zero-delay timer fire while the popup is open; closing the
    // popup then lets the emit return.
    QTimer::singleShot(0, [&names] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no popup open, the list stays empty and the caller's comparison fails.
        if (!menu) return;
        // Separators and hidden entries are skipped, so the list shows only what the menu offers
        // in the current state.
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isVisible()) names << action->objectName();
        menu->close();
    });
    // The signal is emitted directly, as if the grid had asked for a menu at (5, 5).
    emit grid->customContextMenuRequested(QPoint(5, 5));
    return names;
}

}  // namespace

class WindowActionsTest : public QObject {
    Q_OBJECT
private slots:
    void everyRowIsOneActionWithKeysOfItsOwnAndAMenu();
    void theActionsFollowTheEditorShown();
    void theCounterpartAndTheComparisonAreActionsToo();
    void theMenuBarHoldsEveryActionWithItsKeys();
    void aCellEditorOpenWhileTheWindowMovesOnClosesQuietly();
};

void WindowActionsTest::everyRowIsOneActionWithKeysOfItsOwnAndAMenu() {
    QWidget window;
    SavingRecorder saving;
    CTableEditor table(&window, saving.Saving());
    CTextEditor text(&window, saving.Saving());
    // Both editors and the action table are built on a plain widget; no document window takes
    // part.
    CWindowActions actions(&window, nullptr);

    // Each name an editor does is a row, and each such row is some editor's.
    const std::vector<std::string> rows = CWindowActions::EditorActionNames();
    for (const CDocumentEditor* editor :
         {static_cast<const CDocumentEditor*>(&table), static_cast<const CDocumentEditor*>(&text)})
        for (const std::string& name : editor->ActionNames())
            QVERIFY2(std::find(rows.begin(), rows.end(), name) != rows.end(), name.c_str());
    for (const std::string& name : rows) {
        QVERIFY2(actions.Action(name), name.c_str());
        // Every row must be an action of the table and must belong to at least one of the two
        // editors.
        QVERIFY2(table.Action(name) || text.Action(name), name.c_str());
    }

    // The window takes every action's keys, no key twice; every action is in a menu.
    QSet<QString> names, keys, inMenus;
    for (WindowMenu menu :
         {WindowMenu::File, WindowMenu::Edit, WindowMenu::View, WindowMenu::Tools, WindowMenu::Help}) {
        QVERIFY(!CWindowActions::MenuTitle(menu).isEmpty());
        for (QAction* action : actions.MenuActions(menu))
            if (action) inMenus << action->objectName();
    }
    // Across every action on the widget, each object name appears once, each key sequence is used
    // once, and each action appears in some menu.
    for (QAction* action : window.actions()) {
        QVERIFY2(!names.contains(action->objectName()), qPrintable(action->objectName()));
        names << action->objectName();
        for (const QKeySequence& key : action->shortcuts()) {
            QVERIFY2(!keys.contains(key.toString()), qPrintable(key.toString()));
            keys << key.toString();
        }
        QVERIFY2(inMenus.contains(action->objectName()), qPrintable(action->objectName()));
    }
    // The menus hold exactly the widget's actions, no more and no fewer.
    QCOMPARE(inMenus, names);
    QVERIFY(keys.contains(QStringLiteral("Ctrl+R")) && keys.contains(QStringLiteral("F5")));

    // The toolbar: Save | Cut Copy Paste | As text | Search Check CSV Mods, CSV opening its three entries.
    QStringList toolBar;
    // A null toolbar entry is a separator, written here as "|".
    for (QAction* action : actions.ToolBarActions()) toolBar << (action ? action->objectName() : QStringLiteral("|"));
    QCOMPARE(toolBar, (QStringList{"save", "|", "cut", "copy", "paste", "|", "asText", "|", "search", "check", "csv",
                                   "modPackages"}));
    QStringList csv;
    // The csv action carries a submenu. Its separators are QActions whose isSeparator() is true.
    for (QAction* action : actions.Action("csv")->menu()->actions())
        csv << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    QCOMPARE(csv, (QStringList{"exportTable", "exportAllTables", "|", "importTable"}));
    QStringList mods;
    for (QAction* action : actions.Action("modPackages")->menu()->actions())
        mods << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    QCOMPARE(mods, (QStringList{"makeModPackage", "installModPackage", "|", "mods", "|", "compareMods", "mergeMods"}));
}

void WindowActionsTest::theActionsFollowTheEditorShown() {
    FakeInstall install;
    install.writeFile(QStringLiteral("notes.txt"), "one\r\n");
    install.writeFile(QStringLiteral("ships.txt"), kShips);
    MessageRecorder messages;
    Window window;
    CWindowActions* actions = window.dialog.actions();

    // Nothing shown: only the window's own steps.
    for (const char* name : {"openGameFolder", "search", "check", "refresh", "about"})
        QVERIFY2(Enabled(window, name), name);
    for (const char* name : {"save", "copy", "undo", "find", "asText", "exportTable", "revertSelection"})
        QVERIFY2(!Enabled(window, name), name);

    QVERIFY(window.Select({"notes.txt"}));
    // A text file enables the editing and find steps.
    for (const char* name : {"save", "cut", "copy", "paste", "find", "findNext"}) QVERIFY2(Enabled(window, name), name);
    for (const char* name : {"undo", "redo", "asText", "exportTable", "revertSelection", "revertRows", "changesOnly"})
        QVERIFY2(!Enabled(window, name), name);
    // The revert label is worded for the editor that is shown.
    QCOMPARE(actions->Action("revertSelection")->text(), QStringLiteral("Revert Block to Original"));
    QTest::keyClicks(window.dialog.textView(), QStringLiteral("x"));
    QVERIFY(Enabled(window, "undo"));
    window.dialog.textEditor()->Undo();
    // Undo state follows the text's history: after the undo, undo is off and redo is on.
    QVERIFY(!Enabled(window, "undo") && Enabled(window, "redo"));
    // Dropping the edit lets the next Select move on without a save question, which the empty
    // message list at the end requires.
    window.dialog.textEditor()->DiscardEdits();

    QVERIFY(window.Select({"ships.txt"}));
    for (const char* name : {"save", "cut", "copy", "paste", "asText", "exportTable", "importTable", "filterRows"})
        QVERIFY2(Enabled(window, name), name);
    for (const char* name : {"undo", "revertSelection", "revertRows", "changesOnly"})
        QVERIFY2(!Enabled(window, name), name);
    QCOMPARE(actions->Action("revertSelection")->text(), QStringLiteral("Revert Cells to Original"));
    QCOMPARE(actions->Action("revertAll")->text(), QStringLiteral("Revert Table to Original"));
    // A typed cell makes undo available.
    QVERIFY(TypeIntoCell(window.dialog.shownGrid(), 1, 1, QStringLiteral("11")));
    QVERIFY(Enabled(window, "undo"));
    // While the document shows as text its grids' actions rest.
    actions->Action("asText")->trigger();
    // The grid's edit is still there, but undo is off while the text is shown.
    QVERIFY(!Enabled(window, "copy") && !Enabled(window, "exportTable") && !Enabled(window, "undo"));
    QVERIFY(Enabled(window, "asText"));
    actions->Action("asText")->trigger();
    QVERIFY(Enabled(window, "copy") && Enabled(window, "exportTable") && Enabled(window, "undo"));
    // The filter's action opens the find bar at the filter.
    window.dialog.activateWindow();
    // The focus check below needs the dialog to be active.
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    actions->Action("filterRows")->trigger();
    QCOMPARE(QApplication::focusWidget(), window.dialog.tableEditor()->findBar()->filterField());
    // The grid's context menu is made of the window's actions.
    QCOMPARE(GridContextMenu(window.dialog.shownGrid()), (QStringList{"undo", "redo", "cut", "copy", "paste", "find"}));
    window.dialog.tableEditor()->DiscardEdits();

    // An empty selection leaves no document, so save and asText go off and the label takes its
    // general wording.
    QVERIFY(window.Select({}));
    QVERIFY(!Enabled(window, "save") && !Enabled(window, "asText"));
    QCOMPARE(actions->Action("revertSelection")->text(), QStringLiteral("Revert to Original"));
    // No message came up at any point in the test.
    QCOMPARE(messages.texts, QStringList());
}

void WindowActionsTest::theCounterpartAndTheComparisonAreActionsToo() {
    FakeInstall install;
    WriteZip(install.nativeFile("Data.mob"), {{"Tables/Ships.txt", kShips.toStdString()}});
    // The loose copy differs from the archived table in one cell: 26 instead of 25.
    QByteArray loose = kShips;
    loose.replace("Frigate\t25", "Frigate\t26");
    // The loose path differs in case from the archived "Tables/Ships.txt". The enabled
    // openLooseCopy below shows that the two are matched anyway.
    install.writeFile(QStringLiteral("TABLES/SHIPS.TXT"), loose);
    MessageRecorder messages;
    Window window;
    CWindowActions* actions = window.dialog.actions();
    TreeNode* archive = ChildNamed(window.top, "Data.mob");
    window.dialog.tree()->expand(window.dialog.treeModel()->IndexFromNode(archive));
    // The archive lists its contents after a delay, so the check retries until the node is listed.
    QTRY_VERIFY(Listed(window.dialog, archive));

    QVERIFY(window.Select({"Data.mob", "Tables\\Ships.txt"}));
    // For the archived file, the loose copy can be opened but there is nothing to compare with
    // yet.
    QVERIFY(Enabled(window, "openLooseCopy") && !Enabled(window, "compareWithOriginal"));
    actions->Action("openLooseCopy")->trigger();
    // Lets the switch to the loose copy finish before its path is read.
    QCoreApplication::processEvents();
    QCOMPARE(window.dialog.currentPath(), install.gamePath("TABLES\\SHIPS.TXT"));
    // On the loose copy the roles swap: it can be compared with the archived original.
    QVERIFY(!Enabled(window, "openLooseCopy") && Enabled(window, "compareWithOriginal"));

    // A cell still being typed in is part of the document the window's step sees.
    CGridCtrl* grid = window.dialog.shownGrid();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    grid->edit(grid->currentIndex());
    auto* cell = qobject_cast<QLineEdit*>(grid->CellEditor());
    QVERIFY(cell);
    cell->selectAll();
    // Typing replaces the cell's selected text. The trigger below must commit it, so afterwards
    // the editor is gone and the cell reads 27.
    QTest::keyClicks(cell, QStringLiteral("27"));
    actions->Action("compareWithOriginal")->trigger();
    CTableEditor* editor = window.dialog.tableEditor();
    QVERIFY(editor->IsComparing());
    QVERIFY(!grid->CellEditor());
    QCOMPARE(grid->CellText(2, 1), QStringLiteral("27"));
    // The committed value counts as an unsaved edit.
    QVERIFY(editor->HasUnsavedEdits());
    // With the comparison on, all the revert steps and Changes only become enabled.
    for (const char* name : {"revertSelection", "revertRows", "revertAll", "changesOnly"})
        QVERIFY2(Enabled(window, name), name);
    QAction* changesOnly = actions->Action("changesOnly");
    QVERIFY(!changesOnly->isChecked());
    changesOnly->trigger();
    QVERIFY(changesOnly->isChecked());
    // Changes only leaves just the differing row on view.
    QCOMPARE(window.dialog.shownGrid()->ShownRows(), (std::vector<std::size_t>{2}));
    // The find bar's box is the same switch.
    editor->findBar()->changesOnlyBox()->click();
    // The find bar's box and the action share one state. The action's check may follow later, so
    // the check retries.
    QTRY_VERIFY(!changesOnly->isChecked());
    QCOMPARE(window.dialog.shownGrid()->ShownRows(), (std::vector<std::size_t>{1, 2}));
    // During a comparison, the context menu adds the three revert entries.
    QCOMPARE(GridContextMenu(window.dialog.shownGrid()), (QStringList{"undo", "redo", "cut", "copy", "paste", "find",
                                                                      "revertSelection", "revertRows", "revertAll"}));

    // Ctrl+Alt+R from the tree reverts the table shown.
    window.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    window.dialog.tree()->setFocus();
    // The keys work with focus in the tree. The cell goes back to the archived 25, not to the
    // loose file's 26.
    QTest::keyClick(window.dialog.tree(), Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(window.dialog.shownGrid()->CellText(2, 1), QStringLiteral("25"));
    // Discarding lets the next Select go ahead without a save question.
    window.dialog.tableEditor()->DiscardEdits();

    // Another file ends what the counterpart offered.
    QVERIFY(window.Select({"Data.mob"}));
    // Selecting the archive itself disables both counterpart steps.
    QVERIFY(!Enabled(window, "openLooseCopy") && !Enabled(window, "compareWithOriginal"));
    QCOMPARE(messages.texts, QStringList());
}

// The window's menu bar: File, Edit, View, Tools, Help, built from the
// table, each entry showing its keys; reached with Alt and a letter.
void WindowActionsTest::theMenuBarHoldsEveryActionWithItsKeys() {
    FakeInstall install;
    install.writeFile(QStringLiteral("ships.txt"), kShips);
    MessageRecorder messages;
    Window window;
    QMenuBar* bar = window.dialog.menuBar();
    QVERIFY(bar && bar->isVisible());
    QStringList titles;
    for (QAction* menu : bar->actions()) titles << menu->text();
    // The & marks each title's Alt letter.
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Tools", "&Help"}));
    const WindowMenu kinds[] = {WindowMenu::File, WindowMenu::Edit, WindowMenu::View, WindowMenu::Tools,
                                WindowMenu::Help};
    QSet<QString> shown;
    // Each menu's entries must match MenuActions for its kind in order, with separators written as
    // "|".
    for (int i = 0; i < 5; ++i) {
        QStringList entries, expected;
        for (QAction* action : bar->actions()[i]->menu()->actions()) {
            entries << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
            if (!action->isSeparator()) shown << action->objectName();
        }
        for (QAction* action : window.dialog.actions()->MenuActions(kinds[i]))
            expected << (action ? action->objectName() : QStringLiteral("|"));
        QCOMPARE(entries, expected);
    }
    // Every command the window's keys and toolbar have is in a menu.
    for (QAction* action : window.dialog.QWidget::actions())
        QVERIFY2(shown.contains(action->objectName()), qPrintable(action->objectName()));
    QVERIFY(shown.contains(QStringLiteral("openGameFolder")) && shown.contains(QStringLiteral("about")));
    QVERIFY(shown.contains(QStringLiteral("exportTable")) && shown.contains(QStringLiteral("search")));
    // Opening the game folder has Ctrl+O.
    QCOMPARE(window.dialog.actions()->Action("openGameFolder")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));

    // The client area keeps its size below the menu bar; the tree starts below the toolbar.
    QVERIFY(window.dialog.toolBar()->mapTo(&window.dialog, QPoint(0, 0)).y() >= bar->geometry().bottom());

    // Alt+E opens the Edit menu, whose entries follow the document shown.
    QVERIFY(window.Select({"ships.txt"}));
    window.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    QMenu* edit = bar->actions()[1]->menu();
    // Alt+E matches the & in "&Edit". The popup opens through the event loop, so the check
    // retries.
    QTest::keyClick(&window.dialog, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(edit->isVisible());
    QVERIFY(window.dialog.actions()->Action("copy")->isEnabled());
    // Closing the popup keeps it from outliving the test.
    edit->close();
    QCOMPARE(messages.texts, QStringList());
}

// QTEST_MAIN runs every private slot in the order declared, so the last test, defined below, runs
// as well.
QTEST_MAIN(WindowActionsTest)
#include "window_actions_test.moc"

// A cell still being typed in when the window goes elsewhere (another table,
// another file, the comparison, the counterpart, a reload, text view) is
// kept, and its editor closes without Qt's complaint that it belongs to no view.
void WindowActionsTest::aCellEditorOpenWhileTheWindowMovesOnClosesQuietly() {
    FakeInstall install;
    // Two tables, Ships and Weapons, with the same bytes in the archive, the loose copy and b.txt.
    const QByteArray two = kShips + "TableStart\tWeapons\r\nColumnHeadingsStart\tDamage\r\nLaser\t5\r\nTableEnd\r\n";
    WriteZip(install.nativeFile("Data.mob"), {{"Tables/Ships.txt", two.toStdString()}});
    install.writeFile(QStringLiteral("TABLES/SHIPS.TXT"), two);
    install.writeFile(QStringLiteral("b.txt"), two);
    MessageRecorder messages;
    // Any save question is answered with Discard, any overwrite question with Overwrite, and the
    // third kind with true, so no dialog stops the steps.
    SetSaveChoiceHandler([](const QString&) { return SaveChoice::Discard; });
    SetOverwriteHandler([](const QString&) { return OverwriteChoice::Overwrite; });
    SetToDoHandler([](const QString&) { return true; });
    // The list is static because a lambda that captures nothing is needed for it to become a
    // QtMessageHandler, and such a lambda cannot reach locals.
    static QStringList warnings;
    warnings.clear();
    // The previous handler is kept so that it can be restored on failure and at the end.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    Window window;
    window.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    CWindowActions* actions = window.dialog.actions();
    QLineEdit* cell = nullptr;
    // Opens the editor on the grid's current cell at model index (0, 0) and types over the cell's
    // selected text. It returns false when no line editor opened.
    const auto typing = [&](const QString& text) {
        CGridCtrl* grid = window.dialog.shownGrid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        grid->edit(grid->currentIndex());
        cell = qobject_cast<QLineEdit*>(grid->CellEditor());
        if (!cell) return false;
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
        return true;
    };
    CTableEditor* tables = window.dialog.tableEditor();
    const auto enter = [&] { QTest::keyClick(cell, Qt::Key_Return); };
    // Clicks the centre of the rectangle that model index (0, 0) has in the grid.
    const auto elsewhere = [&] {
        CGridCtrl* grid = window.dialog.shownGrid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    };
    // Each step has a name for the failure message, a before action run ahead of the typing, and a
    // run action that acts while the cell editor is open.
    struct Step {
        const char* name;
        std::function<void()> before;
        std::function<void()> run;
    };
    const auto none = [] {};
    // The steps run in this order and build on the state left by earlier ones: the comparison goes
    // on at the fourth step and off at the ninth, sorting starts at the tenth, and the filter set
    // at the fifteenth is cleared at the seventeenth.
    const std::vector<Step> steps = {
        {"another table", none, [&] { window.ChooseTable(QStringLiteral("Weapons")); }},
        {"back to the first table", none, [&] { window.ChooseTable(QStringLiteral("Ships")); }},
        {"Enter", none, enter},
        {"the comparison", none, [&] { actions->Action("compareWithOriginal")->trigger(); }},
        {"Enter, comparing", none, enter},
        {"a click on another cell, comparing", none, elsewhere},
        {"changes only", none, [&] { actions->Action("changesOnly")->trigger(); }},
        {"Enter, changes only", none, enter},
        {"the comparison ended", none, [&] { actions->Action("compareWithOriginal")->trigger(); }},
        {"Enter, sorted", [&] { window.dialog.shownGrid()->SortRows(1, true); }, enter},
        {"a click on another cell, sorted", none, elsewhere},
        {"another table, sorted", none, [&] { window.ChooseTable(QStringLiteral("Weapons")); }},
        {"back, sorted", none, [&] { window.ChooseTable(QStringLiteral("Ships")); }},
        {"save, sorted", none, [&] { actions->Action("save")->trigger(); }},
        {"Enter, filtered", [&] { tables->SetRowFilter(QStringLiteral("a")); }, enter},
        {"a click on another cell, filtered", none, elsewhere},
        {"the original", [&] { tables->SetRowFilter({}); }, [&] { actions->Action("openOriginal")->trigger(); }},
        {"the loose copy", none, [&] { actions->Action("openLooseCopy")->trigger(); }},
        {"as text", none, [&] { actions->Action("asText")->trigger(); }},
        {"undo", none, [&] { actions->Action("undo")->trigger(); }},
        {"find", none, [&] { actions->Action("find")->trigger(); }},
        {"save", none, [&] { actions->Action("save")->trigger(); }},
        {"another file", none, [&] { window.Select({"b.txt"}); }},
    };
    // The test starts on the loose copy, so that the original and the comparison are within reach.
    QVERIFY(window.Select({"TABLES", "SHIPS.TXT"}));
    int typed = 0;
    for (const Step& step : steps) {
        // A step may leave the text view shown. Typing needs a grid cell, so the view goes back to
        // the grid first.
        if (actions->Action("asText")->isChecked()) actions->Action("asText")->trigger();
        step.before();
        // Each step types a new number, so every commit is a real change.
        QVERIFY2(typing(QString::number(++typed)), step.name);
        step.run();
        // The short wait lets delayed closes, and any warnings they cause, arrive.
        QTest::qWait(20);
        // Only warnings that mention closeEditor count.
        const QStringList said = warnings.filter(QStringLiteral("closeEditor"));
        // The handler is restored before QVERIFY2 ends the test, so later tests log as usual.
        if (!said.isEmpty()) qInstallMessageHandler(previous);
        QVERIFY2(said.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(step.name, said.join(QLatin1Char('\n')))));
    }
    // The handlers are reset so that the prompts behave as usual outside this test.
    qInstallMessageHandler(previous);
    SetSaveChoiceHandler(nullptr);
    SetOverwriteHandler(nullptr);
    SetToDoHandler(nullptr);
}
