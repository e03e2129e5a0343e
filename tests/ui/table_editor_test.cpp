// The table editor on its own, in a plain widget: opening, choosing tables,
// editing, undo and redo, ranges on the clipboard, find, the row filter and
// the display sort, and what it hands to the window's saving.

#include "ui/tables/table_editor.h"
#include "ui/editing/find_bar.h"
#include "ui/tables/grid_ctrl.h"

#include "document_window.h"
#include "editor_test_support.h"
#include "gui_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include <QWidget>
#include <tuple>

using namespace velquor;
using velquor::test::SavingRecorder;
using velquor::test::TypeIntoCell;

namespace {

const std::string kTwoTables =
    "TableStart\tb\r\nColumnHeadingsStart\tCost\r\nScout\t10\r\nTableEnd\r\n"
    "TableStart\tA\r\nColumnHeadingsStart\tValue\r\nPlate\t3\r\nTableEnd\r\n";
const std::string kTreePath = "C:\\Moo3\\GameDataSets\\Data.mob\\ships.txt";

const std::string kShips =
    "TableStart\tShips\r\nColumnHeadingsStart\tCost\tSpeed\r\nRowHeadingsStart\t\t\r\n"
    "Scout\t10\t5\r\nFrigate\t25\t3\r\nCruiser\t60\t2\r\nTableEnd\t\t\r\n\t\t\r\n"
    "TableStart\tArmour\r\nColumnHeadingsStart\tValue\r\nRowHeadingsStart\t\r\nPlate\t3\r\nTableEnd\t\r\n\t\r\n";
constexpr std::size_t kShipsTable = 0;
constexpr std::size_t kArmourTable = 1;

// A shown editor on kShips.
struct ShipsEditor {
    ShipsEditor() : editor(&window, saving.Saving()) {
        editor.Place(QRect(10, 70, 600, 400), QPoint(300, 35), 290, 37);
        window.resize(640, 500);
        window.show();
        editor.Open({kTreePath, "/local/ships.txt", kShips});
        editor.Show();
    }
    CGridCtrl* Show(std::size_t table) {
        editor.ShowTable(table);
        return editor.shownGrid();
    }
    QWidget window;
    SavingRecorder saving;
    CTableEditor editor;
};

std::string Utf16LittleEndian(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

QString Clipboard() { return QApplication::clipboard()->text(); }

QStringList SelectorItems(const CTableEditor& editor) {
    QStringList items;
    for (int i = 0; i < editor.tableCombo()->count(); ++i) items << editor.tableCombo()->itemText(i);
    return items;
}

}  // namespace

class TableEditorTest : public QObject {
    Q_OBJECT
private slots:
    void opensHiddenAndShowsTheFirstTableOfTheSelector();
    void editsAreSavedThroughTheWindowsSaving();
    void aDocumentWithoutTablesIsRefused();
    void undoAndRedoKeepEachTablesStepsAcrossSwitches();
    void aPasteAndAnImportAreOneStepEach();
    void rangesGoToTheClipboardAsSpreadsheetsWriteThem();
    void pastedRangesAreClippedAndTypedAsCells();
    void aCellOfAnEightBitFileRefusesWhatItsCodePageLacks();
    void findGoesThroughTheShownRowsAndWrapsRound();
    void findAndReplaceReachEveryTableOnRequest();
    void theRowFilterShowsRowsHoldingTheText();
    void aDisplaySortKeepsTheSavedRowOrder();
};

void TableEditorTest::opensHiddenAndShowsTheFirstTableOfTheSelector() {
    QWidget window;
    SavingRecorder saving;
    CTableEditor editor(&window, saving.Saving());
    editor.Place(QRect(10, 70, 400, 300), QPoint(200, 35), 190, 37);
    window.show();

    QVERIFY(editor.Open({kTreePath, "/local/ships.txt", kTwoTables}));
    // Sorted without regard to case; nothing shows before Show.
    QCOMPARE(SelectorItems(editor), (QStringList{"A", "b"}));
    QVERIFY(editor.shownGrid() && !editor.shownGrid()->isVisible());
    QVERIFY(!editor.tableCombo()->isVisible() && !editor.tableLabel()->isVisible());

    editor.Show();
    CGridCtrl* a = editor.shownGrid();
    QVERIFY(a->isVisible() && editor.tableCombo()->isVisible() && editor.tableLabel()->isVisible());
    QCOMPARE(a->ControlId(), 2001);
    QCOMPARE(a->geometry(), QRect(10, 70, 400, 300));
    QCOMPARE(editor.tableCombo()->pos(), QPoint(200, 35));
    QCOMPARE(editor.tableLabel()->geometry().right() + 1, 190);

    editor.tableCombo()->setCurrentIndex(1);
    QCOMPARE(editor.shownGrid()->ControlId(), 2000);
    QVERIFY(editor.shownGrid()->isVisible() && !a->isVisible());
    editor.Hide();
    QVERIFY(!editor.shownGrid()->isVisible() && !editor.tableCombo()->isVisible());
}

void TableEditorTest::editsAreSavedThroughTheWindowsSaving() {
    QWidget window;
    SavingRecorder saving;
    CTableEditor editor(&window, saving.Saving());
    window.show();
    QVERIFY(editor.Open({kTreePath, "/local/ships.txt", kTwoTables}));
    editor.Show();
    QVERIFY(!editor.HasUnsavedEdits());

    QVERIFY(TypeIntoCell(editor.shownGrid(), 1, 1, QStringLiteral("4")));
    QVERIFY(editor.HasUnsavedEdits());
    QVERIFY(editor.Save());
    QCOMPARE(saving.writes.size(), std::size_t(1));
    QCOMPARE(saving.writes[0].treePath, kTreePath);
    QVERIFY(saving.writes[0].bytes.find("Plate\t4\r\n") != std::string::npos);
    QVERIFY(saving.writes[0].bytes.starts_with("TableStart\tb\r\nColumnHeadingsStart\tCost\r\nScout\t10\r\n"));
    QVERIFY(!editor.HasUnsavedEdits());

    // A write the window could not make leaves the edits unsaved.
    SavingRecorder failing;
    CTableEditor second(&window, failing.Saving(false));
    QVERIFY(second.Open({kTreePath, "/local/ships.txt", kTwoTables}));
    second.Show();
    QVERIFY(TypeIntoCell(second.shownGrid(), 1, 1, QStringLiteral("5")));
    QVERIFY(!second.Save());
    QVERIFY(second.HasUnsavedEdits());
    second.DiscardEdits();
    QVERIFY(!second.HasUnsavedEdits());
}

void TableEditorTest::aDocumentWithoutTablesIsRefused() {
    QWidget window;
    SavingRecorder saving;
    CTableEditor editor(&window, saving.Saving());
    // Both marker words, but no tab after "TableStart": no table to show.
    QVERIFY(editor.Open({kTreePath, "/local/x.txt", "TableStart ColumnHeadingsStart\r\n"}));
    QCOMPARE(editor.tableCombo()->count(), 0);
    QVERIFY(!editor.shownGrid());
    QVERIFY(!editor.Save());
    QVERIFY(saving.writes.empty());
    QCOMPARE(saving.refusals.size(), 1);
    QVERIFY(saving.refusals[0].contains(QStringLiteral("no table")));
}

void TableEditorTest::undoAndRedoKeepEachTablesStepsAcrossSwitches() {
    ShipsEditor s;
    CGridCtrl* ships = s.Show(kShipsTable);
    QVERIFY(TypeIntoCell(ships, 1, 1, QStringLiteral("11")));
    QVERIFY(TypeIntoCell(ships, 2, 1, QStringLiteral("26")));
    CGridCtrl* armour = s.Show(kArmourTable);
    QVERIFY(TypeIntoCell(armour, 1, 1, QStringLiteral("4")));

    // Undo acts on the table shown; each table keeps its own steps.
    s.editor.Undo();
    QCOMPARE(armour->CellText(1, 1), QStringLiteral("3"));
    QVERIFY(!s.editor.CanUndo());
    QVERIFY(s.editor.HasUnsavedEdits());
    s.Show(kShipsTable);
    QCOMPARE(ships->CellText(2, 1), QStringLiteral("26"));
    s.editor.Undo();
    QCOMPARE(ships->CellText(2, 1), QStringLiteral("25"));
    QCOMPARE(ships->currentIndex(), ships->model()->index(1, 0));  // the cell undone is current
    s.editor.Undo();
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("10"));
    // Every edit taken back: nothing unsaved, and a save would write the file as it was.
    QVERIFY(!s.editor.HasUnsavedEdits());

    s.editor.Redo();
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("11"));
    QVERIFY(s.editor.HasUnsavedEdits());
    QVERIFY(s.editor.Save());
    QVERIFY(!s.editor.HasUnsavedEdits());
    s.editor.Undo();
    QVERIFY(s.editor.HasUnsavedEdits());  // the file holds the step undone
    s.editor.Redo();
    QVERIFY(!s.editor.HasUnsavedEdits());
    s.Show(kArmourTable);
    s.editor.Redo();
    QCOMPARE(armour->CellText(1, 1), QStringLiteral("4"));

    // A cell being edited takes undo itself; the table's steps stay.
    s.Show(kShipsTable);
    ships->setCurrentIndex(ships->model()->index(2, 1));
    ships->edit(ships->currentIndex());
    auto* line = qobject_cast<QLineEdit*>(ships->CellEditor());
    QVERIFY(line);
    QTest::keyClicks(line, QStringLiteral("9"));
    s.editor.Undo();
    QCOMPARE(line->text(), QStringLiteral("2"));
    ships->CommitEdit();
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("11"));
}

void TableEditorTest::aPasteAndAnImportAreOneStepEach() {
    ShipsEditor s;
    CGridCtrl* ships = s.Show(kShipsTable);
    ships->setCurrentIndex(ships->model()->index(0, 0));
    QApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\t4\r\n5\t6\r\n"));
    s.editor.Paste();
    QCOMPARE(ships->CellText(3, 2), QStringLiteral("6"));
    s.editor.Undo();
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("10"));
    QCOMPARE(ships->CellText(3, 2), QStringLiteral("2"));
    QVERIFY(!s.editor.CanUndo());

    // An import into a table not shown: one step of that table, its texts as typed cells.
    QVERIFY(s.editor.SetCells(kArmourTable, {{1, 1, u"7"}, {0, 1, u"Rating"}, {1, 0, u"Heavy\tPlate"}}));
    QVERIFY(!s.editor.CanUndo());  // the shown table has no step
    CGridCtrl* armour = s.Show(kArmourTable);
    QCOMPARE(armour->CellText(1, 0), QStringLiteral("Heavy Plate"));
    QCOMPARE(armour->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Rating"));
    s.editor.Undo();
    QCOMPARE(armour->CellText(1, 1), QStringLiteral("3"));
    QCOMPARE(armour->CellText(0, 1), QStringLiteral("Value"));
    QCOMPARE(armour->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Value"));
    QVERIFY(!s.editor.HasUnsavedEdits());
    s.editor.Redo();
    QCOMPARE(armour->CellText(1, 1), QStringLiteral("7"));

    // A cell outside the table refuses the whole import.
    QVERIFY(!s.editor.SetCells(kShipsTable, {{1, 1, u"x"}, {4, 1, u"y"}}));
    QVERIFY(!s.editor.SetCells(kShipsTable, {{0, 0, u"x"}}));
    QVERIFY(!s.editor.SetCells(5, {{1, 1, u"x"}}));
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("10"));
}

void TableEditorTest::rangesGoToTheClipboardAsSpreadsheetsWriteThem() {
    ShipsEditor s;
    CGridCtrl* ships = s.Show(kShipsTable);
    ships->SelectBlock({0, 0, 1, 1});
    s.editor.Copy();
    QCOMPARE(Clipboard(), QStringLiteral("10\t5\r\n25\t3\r\n"));
    // Two separate ranges: the block that holds both.
    ships->selectionModel()->select(ships->model()->index(2, 1), QItemSelectionModel::Select);
    s.editor.Copy();
    QCOMPARE(Clipboard(), QStringLiteral("10\t5\r\n25\t3\r\n60\t2\r\n"));

    // Cut empties the cells as one step.
    ships->SelectBlock({1, 0, 2, 0});
    s.editor.Cut();
    QCOMPARE(Clipboard(), QStringLiteral("25\r\n60\r\n"));
    QCOMPARE(ships->CellText(2, 1), QString());
    QCOMPARE(ships->CellText(3, 1), QString());
    s.editor.Undo();
    QCOMPARE(ships->CellText(3, 1), QStringLiteral("60"));
    QVERIFY(!s.editor.HasUnsavedEdits());

    // A cell holding a character that needs quotes.
    QVERIFY(s.editor.SetCells(kShipsTable, {{1, 1, u"5\"\u00e9"}}));
    ships->SelectBlock({0, 0, 0, 1});
    s.editor.Copy();
    QCOMPARE(Clipboard(), QString::fromStdU16String(u"\"5\"\"\u00e9\"\t5\r\n"));
}

void TableEditorTest::pastedRangesAreClippedAndTypedAsCells() {
    ShipsEditor s;
    CGridCtrl* ships = s.Show(kShipsTable);
    // Pasted at the last row's Speed: what lies past the table's edges is dropped.
    ships->SelectBlock({2, 1, 2, 1});
    QApplication::clipboard()->setText(QStringLiteral("a\tb\tc\r\nd\te\r\n"));
    s.editor.Paste();
    QCOMPARE(ships->CellText(3, 2), QStringLiteral("a"));
    QCOMPARE(ships->RowCount(), std::size_t(4));
    QCOMPARE(ships->ColumnCount(), std::size_t(3));
    const CGridCtrl::Block pasted = *ships->SelectedBlock();
    QCOMPARE(std::tuple(pasted.top, pasted.left, pasted.bottom, pasted.right), std::tuple(2, 1, 2, 1));

    // Quoted cells holding tabs and line ends become one cell each, as a typed cell would hold them.
    ships->SelectBlock({0, 0, 0, 0});
    QApplication::clipboard()->setText(QStringLiteral("\"x\ty\"\t\"1\r\n2\"\r\n"));
    s.editor.Paste();
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("x y"));
    QCOMPARE(ships->CellText(1, 2), QStringLiteral("1  2"));

    // One value over a larger selection fills it.
    ships->SelectBlock({0, 0, 2, 0});
    QApplication::clipboard()->setText(QStringLiteral("0\r\n"));
    s.editor.Paste();
    for (std::size_t row = 1; row <= 3; ++row) QCOMPARE(ships->CellText(row, 1), QStringLiteral("0"));
    s.editor.Undo();
    QCOMPARE(ships->CellText(3, 1), QStringLiteral("60"));
}

// A character the 8-bit code page lacks is refused where it comes in, saying
// why, instead of a Save failing later without naming the cell.
void TableEditorTest::aCellOfAnEightBitFileRefusesWhatItsCodePageLacks() {
    ShipsEditor s;
    test::MessageRecorder messages;
    CGridCtrl* ships = s.Show(kShipsTable);
    const QString lacking = QString::fromStdU16String(u"\u0141");  // not in the code page

    // Typed: the key is refused in the cell, and a note beside it says why.
    const QModelIndex scout = ships->model()->index(0, 0);
    ships->setCurrentIndex(scout);
    ships->edit(scout);
    auto* field = qobject_cast<QLineEdit*>(ships->indexWidget(scout));
    QVERIFY(field);
    field->selectAll();
    for (const QString& typed : {QStringLiteral("1"), lacking, QString::fromStdU16String(u"\u00e9")}) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(field, &key);
    }
    QCOMPARE(field->text(), QString::fromStdU16String(u"1\u00e9"));
    QVERIFY(QToolTip::text().contains(QStringLiteral("The character %1 cannot be stored").arg(lacking)));
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(ships->CellText(1, 1), QString::fromStdU16String(u"1\u00e9"));

    // Pasted: nothing changes, and the message names the cell.
    ships->SelectBlock({1, 0, 1, 1});
    QApplication::clipboard()->setText(QStringLiteral("7\t") + lacking + QStringLiteral("\r\n"));
    s.editor.Paste();
    QCOMPARE(ships->CellText(2, 1), QStringLiteral("25"));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].startsWith(QStringLiteral("Nothing was changed in row Frigate, column Speed of Ships.")));
    QVERIFY(s.editor.Save());

    // A UTF-16 file takes any character.
    QVERIFY(s.editor.Open({kTreePath, "/local/ships.txt",
                           Utf16LittleEndian(u"TableStart\tT\r\nColumnHeadingsStart\tV\r\nR\t1\r\nTableEnd\r\n")}));
    s.editor.Show();
    QVERIFY(s.editor.SetCells(0, {{1, 1, lacking.toStdU16String()}}));
    QCOMPARE(messages.texts.size(), 1);
}

// "All tables" takes Find on to the next table holding the text; Replace
// changes the hit and goes on; Replace all is one undo step per table.
void TableEditorTest::findAndReplaceReachEveryTableOnRequest() {
    ShipsEditor s;
    CGridCtrl* ships = s.Show(kShipsTable);
    CFindBar* bar = s.editor.findBar();
    s.editor.Find();
    QVERIFY(bar->allTablesBox()->isVisible() && bar->replaceField()->isVisible());
    bar->findField()->setText(QStringLiteral("3"));
    const auto at = [&s] {
        const CGridCtrl* grid = s.editor.shownGrid();
        return std::tuple(*s.editor.ShownTable(), grid->currentIndex().row(), grid->currentIndex().column());
    };

    s.editor.FindNext();
    QCOMPARE(at(), std::tuple(kShipsTable, 1, 1));  // Frigate's Speed
    s.editor.FindNext();
    QCOMPARE(at(), std::tuple(kShipsTable, 1, 1));  // round within the table
    bar->allTablesBox()->setChecked(true);
    s.editor.FindNext();
    QCOMPARE(at(), std::tuple(kArmourTable, 0, 0));  // Plate's Value
    QCOMPARE(bar->Status(), QStringLiteral("Found in the table Armour"));
    s.editor.FindNext();
    QCOMPARE(at(), std::tuple(kShipsTable, 1, 1));
    s.editor.FindPrevious();
    QCOMPARE(at(), std::tuple(kArmourTable, 0, 0));

    // Replace: the hit shown, then on to the next.
    bar->replaceField()->setText(QStringLiteral("7"));
    s.editor.Replace();
    QCOMPARE(s.editor.grids().Grid(kArmourTable)->CellText(1, 1), QStringLiteral("7"));
    QCOMPARE(at(), std::tuple(kShipsTable, 1, 1));
    s.editor.Replace();
    QCOMPARE(ships->CellText(2, 2), QStringLiteral("7"));
    QCOMPARE(bar->Status(), QStringLiteral("\"3\" was not found"));

    // Replace all, in every table: one undo step each.
    bar->findField()->setText(QStringLiteral("7"));
    bar->replaceField()->setText(QStringLiteral("8"));
    s.editor.ReplaceAll();
    QCOMPARE(bar->Status(), QStringLiteral("Replaced in 2 cell(s) of 2 tables"));
    QCOMPARE(ships->CellText(2, 2), QStringLiteral("8"));
    s.editor.Undo();
    QCOMPARE(ships->CellText(2, 2), QStringLiteral("7"));
    // Only the table shown, in the rows shown, without "All tables".
    bar->allTablesBox()->setChecked(false);
    bar->findField()->setText(QStringLiteral("c"));
    bar->replaceField()->setText(QStringLiteral("k"));
    s.editor.ReplaceAll();
    QCOMPARE(ships->CellText(1, 0), QStringLiteral("Skout"));
    QCOMPARE(ships->CellText(3, 0), QStringLiteral("kruiser"));
    QCOMPARE(bar->Status(), QStringLiteral("Replaced in 2 cell(s)"));
    s.editor.Undo();
    QCOMPARE(ships->CellText(1, 0), QStringLiteral("Scout"));
    QCOMPARE(ships->CellText(3, 0), QStringLiteral("Cruiser"));
}

void TableEditorTest::findGoesThroughTheShownRowsAndWrapsRound() {
    ShipsEditor s;
    CGridCtrl* ships = s.Show(kShipsTable);
    s.editor.Find();
    QVERIFY(s.editor.findBar()->isVisible());
    QVERIFY(ships->geometry().bottom() < s.editor.findBar()->geometry().top());
    s.editor.findBar()->findField()->setText(QStringLiteral("2"));
    const auto current = [ships] { return std::pair(ships->currentIndex().row(), ships->currentIndex().column()); };

    s.editor.FindNext();
    QCOMPARE(current(), std::pair(1, 0));  // 25
    s.editor.FindNext();
    QCOMPARE(current(), std::pair(2, 1));  // 2
    s.editor.FindNext();
    QCOMPARE(current(), std::pair(1, 0));
    QVERIFY(s.editor.findBar()->Status().contains(QStringLiteral("top")));
    s.editor.FindPrevious();
    QCOMPARE(current(), std::pair(2, 1));

    // A row heading: the whole row is selected, and the search goes on after the heading.
    s.editor.findBar()->findField()->setText(QStringLiteral("frig"));
    ships->setCurrentIndex(ships->model()->index(0, 0));
    s.editor.FindNext();
    QCOMPARE(current(), std::pair(1, 0));
    QCOMPARE(ships->selectionModel()->selectedIndexes().size(), 2);
    s.editor.findBar()->findField()->setText(QStringLiteral("none"));
    s.editor.FindNext();
    QVERIFY(s.editor.findBar()->Status().contains(QStringLiteral("not found")));

    // Closing the bar gives the grid its room back.
    QTest::keyClick(s.editor.findBar()->findField(), Qt::Key_Escape);
    QVERIFY(!s.editor.findBar()->isVisible());
    QCOMPARE(ships->geometry(), QRect(10, 70, 600, 400));
}

void TableEditorTest::theRowFilterShowsRowsHoldingTheText() {
    ShipsEditor s;
    CGridCtrl* ships = s.Show(kShipsTable);
    s.editor.SetRowFilter(QStringLiteral("RUIS"));
    QCOMPARE(ships->ShownRows(), (std::vector<std::size_t>{3}));
    QCOMPARE(ships->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("Cruiser"));
    // An edit through the filtered rows lands in the right row.
    QVERIFY(TypeIntoCell(ships, 3, 1, QStringLiteral("61")));
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("10"));

    // Find searches the rows shown.
    s.editor.findBar()->findField()->setText(QStringLiteral("10"));
    s.editor.FindNext();
    QVERIFY(s.editor.findBar()->Status().contains(QStringLiteral("not found")));

    s.editor.findBar()->findField()->setText(QString());
    s.editor.SetRowFilter(QStringLiteral("3"));  // cells, not only headings
    QCOMPARE(ships->ShownRows(), (std::vector<std::size_t>{2}));
    // Each table keeps its view; the filter follows to the table shown.
    CGridCtrl* armour = s.Show(kArmourTable);
    QCOMPARE(armour->ShownRows(), (std::vector<std::size_t>{1}));
    s.Show(kShipsTable);
    s.editor.SetRowFilter(QString());
    QCOMPARE(ships->ShownRows(), (std::vector<std::size_t>{1, 2, 3}));
}

void TableEditorTest::aDisplaySortKeepsTheSavedRowOrder() {
    ShipsEditor s;
    CGridCtrl* ships = s.Show(kShipsTable);
    ships->SortRows(1, true);  // Cost, descending
    QCOMPARE(ships->ShownRows(), (std::vector<std::size_t>{3, 2, 1}));
    QCOMPARE(ships->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("Cruiser"));
    QVERIFY(TypeIntoCell(ships, 3, 2, QStringLiteral("9")));
    QCOMPARE(ships->currentIndex().row(), 0);
    QVERIFY(s.editor.Save());
    std::string expected = kShips;
    expected.replace(expected.find("Cruiser\t60\t2"), 12, "Cruiser\t60\t9");
    QCOMPARE(s.saving.writes.back().bytes, expected);
    ships->SortRows(std::nullopt);
    QCOMPARE(ships->ShownRows(), (std::vector<std::size_t>{1, 2, 3}));
}

QTEST_MAIN(TableEditorTest)
#include "table_editor_test.moc"
