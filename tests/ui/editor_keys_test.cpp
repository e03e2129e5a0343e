// The window's keys reach the editor shown: the clipboard keys and the
// toolbar's Cut, Copy and Paste act on a grid's cells, and undo, redo and
// find reach the grid and the text view.

#include "ui/app/browser_dlg.h"
#include "ui/app/counterpart_banner.h"
#include "ui/editing/find_bar.h"
#include "ui/tables/grid_ctrl.h"
#include "ui/tables/table_editor.h"
#include "ui/text/text_editor.h"

#include "document_window.h"
#include "gui_test_support.h"
#include "zip_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

using namespace velquor;
using velquor::test::ChildNamed;
using velquor::test::FakeInstall;
using velquor::test::Listed;
using velquor::test::MessageRecorder;
using velquor::test::ToolBarAction;
using velquor::test::Window;

namespace {

// As a grid: row 0 and column 0 are headings, rows 1 and 2 are Scout and Frigate, and columns 1
// and 2 are Cost and Speed.
const QByteArray kShips =
    "TableStart\tShips\r\nColumnHeadingsStart\tCost\tSpeed\r\nScout\t10\t5\r\nFrigate\t25\t3\r\nTableEnd\r\n";

CGridCtrl* FocusedGrid(Window& window) {
    window.dialog.activateWindow();
    // Null when the window never becomes active; callers check this before sending keys.
    if (!QTest::qWaitForWindowActive(&window.dialog)) return nullptr;
    CGridCtrl* grid = window.dialog.shownGrid();
    grid->setFocus();
    return grid;
}

}  // namespace

class EditorKeysTest : public QObject {
    Q_OBJECT
private slots:
    void clipboardUndoAndFindKeysActOnTheGrid();
    void undoAndFindKeysActOnTheTextView();
    void enterInTheFindFieldFindsAndPressesNoButton_data();
    void enterInTheFindFieldFindsAndPressesNoButton();
};

void EditorKeysTest::clipboardUndoAndFindKeysActOnTheGrid() {
    FakeInstall install;
    install.writeFile(QStringLiteral("ships.txt"), kShips);
    MessageRecorder messages;
    Window window;
    QVERIFY(window.Select({"ships.txt"}));
    CGridCtrl* grid = FocusedGrid(window);
    QVERIFY(grid);

    // Tab from the tree goes to the grid at once.
    window.dialog.tree()->setFocus();
    QTest::keyClick(window.dialog.tree(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));

    // SelectBlock takes top, left, bottom, right in data numbering, without headings. So {0,0,1,1}
    // covers Scout's and Frigate's Cost and Speed.
    grid->SelectBlock({0, 0, 1, 1});
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Cells are joined by tabs, and each row ends with CR LF.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("10\t5\r\n25\t3\r\n"));
    QApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\t4\r\n"));
    // The paste starts at the block's corner: 1, 2, 3, 4 land in grid cells (1,1) to (2,2), in
    // CellText's numbering with headings.
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(grid->CellText(2, 2), QStringLiteral("4"));
    // One undo takes back the whole paste, so (2,2) returns to Frigate's original 3.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(grid->CellText(2, 2), QStringLiteral("3"));
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(grid->CellText(1, 1), QStringLiteral("1"));
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z redoes just as Ctrl+Y does.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(grid->CellText(1, 1), QStringLiteral("1"));
    // After the paste the pasted cells are selected, so the cut empties all four and puts them on
    // the clipboard.
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(grid->CellText(1, 1), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1\t2\r\n3\t4\r\n"));

    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    CFindBar* bar = window.dialog.tableEditor()->findBar();
    QVERIFY(bar->isVisible());
    QTest::keyClicks(bar->findField(), QStringLiteral("frig"));
    // "frig" matches the Frigate heading without regard to case. Model row 1, column 0 is that
    // row's first data cell.
    QTest::keyClick(bar->findField(), Qt::Key_F3);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 0));
    // Escape in the bar closes the bar, not the window.
    QTest::keyClick(bar->findField(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(window.dialog.isVisible());

    // The toolbar's commands, after the cut is undone.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    const auto trigger = [&window](const char* name) {
        ToolBarAction(window.dialog, QString::fromLatin1(name))->trigger();
    };
    // Selects Frigate's row only, so copy gives one line.
    grid->SelectBlock({1, 0, 1, 1});
    trigger("copy");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3\t4\r\n"));
    grid->SelectBlock({0, 0, 0, 0});
    // The one-row clipboard fills Scout's two cells, and the pasted cells become the selection.
    trigger("paste");
    QCOMPARE(grid->SelectedCells(), (CellBlock{{u"3", u"4"}}));  // the cells pasted, selected
    grid->SelectBlock({0, 0, 0, 0});
    // Only the single cell {0,0} is cut, so Speed keeps its 4.
    trigger("cut");
    QCOMPARE(grid->CellText(1, 1), QString());
    QCOMPARE(grid->CellText(1, 2), QStringLiteral("4"));
    // No message box appeared during any of these steps.
    QCOMPARE(messages.texts, QStringList());
}

void EditorKeysTest::undoAndFindKeysActOnTheTextView() {
    FakeInstall install;
    install.writeFile(QStringLiteral("notes.txt"), "one two one\r\n");
    MessageRecorder messages;
    Window window;
    QVERIFY(window.Select({"notes.txt"}));
    window.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    QPlainTextEdit* view = window.dialog.textView();
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, QStringLiteral("x"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    // The file's CR LF shows as a single newline in the view.
    QCOMPARE(view->toPlainText(), QStringLiteral("one two one\n"));
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(view->toPlainText(), QStringLiteral("one two one\nx"));

    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = window.dialog.findChild<QLineEdit*>(QStringLiteral("findField"), Qt::FindChildrenRecursively);
    QVERIFY(field);
    // Ctrl+F gave the find field focus, so the typed text goes there.
    QTest::keyClicks(window.dialog.focusWidget(), QStringLiteral("one"));
    QTest::keyClick(window.dialog.focusWidget(), Qt::Key_Return);
    // The second "one" starts at offset 8. F3 moves to it, and Shift+F3 goes back to offset 0.
    QCOMPARE(view->textCursor().selectionStart(), 0);
    QTest::keyClick(view, Qt::Key_F3);
    QCOMPARE(view->textCursor().selectionStart(), 8);
    QTest::keyClick(view, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(view->textCursor().selectionStart(), 0);
}

// Enter in the find field finds (Shift+Enter backwards) on a document with a
// banner: the banner's button is no default button that the key reaches.
void EditorKeysTest::enterInTheFindFieldFindsAndPressesNoButton_data() {
    QTest::addColumn<QStringList>("item");
    QTest::newRow("archive entry with a loose copy") << QStringList{"Data.mob", "Tables\\Notes.txt"};
    // In both rows the entry and the loose file differ, so a banner is shown.
    QTest::newRow("loose copy") << QStringList{"Tables", "Notes.txt"};
}

void EditorKeysTest::enterInTheFindFieldFindsAndPressesNoButton() {
    QFETCH(QStringList, item);
    FakeInstall install;
    test::WriteZip(install.nativeFile("Data.mob"), {{"Tables/Notes.txt", "one two one\r\n"}});
    install.writeFile(QStringLiteral("Tables/Notes.txt"), "one two one three\r\n");
    MessageRecorder messages;
    Window window;
    TreeNode* archive = ChildNamed(window.top, "Data.mob");
    window.dialog.tree()->expand(window.dialog.treeModel()->IndexFromNode(archive));
    QTRY_VERIFY(Listed(window.dialog, archive));
    QVERIFY(window.Select({item[0].toStdString(), item[1].toStdString()}));
    QVERIFY(window.dialog.banner()->isVisible());
    // Recorded so the test can tell whether Enter moved the dialog to the counterpart.
    const std::string shown = window.dialog.currentPath();
    window.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    QPlainTextEdit* view = window.dialog.textView();
    view->setFocus();

    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    QWidget* field = window.dialog.focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(field));
    QTest::keyClicks(field, QStringLiteral("one"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(window.dialog.currentPath(), shown);
    // Enter must not have started a comparison through the banner.
    QVERIFY(!window.dialog.textEditor()->IsComparing());
    QCOMPARE(view->textCursor().selectionStart(), 0);
    // The keypad Enter key finds the next match as Return does.
    QTest::keyClick(field, Qt::Key_Enter);
    QCOMPARE(view->textCursor().selectionStart(), 8);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(view->textCursor().selectionStart(), 0);
    QCOMPARE(window.dialog.currentPath(), shown);
    QVERIFY(!window.dialog.textEditor()->IsComparing());
    QCOMPARE(messages.texts, QStringList());
}

QTEST_MAIN(EditorKeysTest)
#include "editor_keys_test.moc"
