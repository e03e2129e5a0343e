// The table editor comparing a loose copy with its original: what it marks,
// the "Changes only" filter, and reverting cells, rows and tables, which
// together give the original's bytes back.

#include "core/tables/table_document.h"
#include "ui/app/window_actions.h"
#include "ui/editing/find_bar.h"
#include "ui/tables/grid_ctrl.h"
#include "ui/tables/table_csv_actions.h"
#include "ui/tables/table_editor.h"

#include "document_window.h"
#include "editor_test_support.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QTest>
#include <QWidget>

using namespace velquor;
using velquor::test::SavingRecorder;

namespace {

// Tree path handed to Open alongside the local path and the bytes.
const std::string kTreePath = "C:\\Moo3\\GameDataSets\\ships.txt";

const std::string kOriginal =
    "TableStart\tShips\r\nColumnHeadingsStart\tCost\tSpeed\r\nRowHeadingsStart\t\t\r\n"
    "Scout\t10\t5\r\nFrigate\t25\t3\r\nCruiser\t60\t2\r\nTableEnd\t\t\r\n\t\t\r\n"
    "TableStart\tArmour\r\nColumnHeadingsStart\tValue\r\nRowHeadingsStart\t\r\nPlate\t3\r\nMesh\t1\r\nTableEnd\t\r\n\t"
    "\r\n"
    "TableStart\tOld\r\nColumnHeadingsStart\tX\r\na\t1\r\nTableEnd\r\n";

// A mod's copy: Ships with its columns swapped, Frigate's cost changed,
// Cruiser gone and Corvette new; Armour as it was; Old gone and New added.
const std::string kLoose =
    "TableStart\tShips\r\nColumnHeadingsStart\tSpeed\tCost\r\n"
    "Frigate\t3\t26\r\nScout\t5\t10\r\nCorvette\t4\t15\r\nTableEnd\r\n"
    "TableStart\tArmour\r\nColumnHeadingsStart\tValue\r\nRowHeadingsStart\t\r\nPlate\t3\r\nMesh\t1\r\nTableEnd\t\r\n\t"
    "\r\n"
    "TableStart\tNew\r\nColumnHeadingsStart\tY\r\nb\t2\r\nTableEnd\r\n";

// Hosts the editor in a shown plain widget together with window actions, so visibility, focus and
// keyboard shortcuts behave as in the main window.
struct Editor {
    // saving.Saving() hands the editor the recorder's saving path; each save then appears in
    // saving.writes, whose last bytes the revert test compares.
    Editor() : editor(&window, saving.Saving()), actions(&window, nullptr) {
        editor.Place(QRect(10, 70, 600, 400), QPoint(300, 35), 290, 37);
        window.resize(640, 500);
        window.show();
        // The window's actions and their keys, following the editor as the main window's do.
        editor.SetStateChangedHandler([this] { actions.Update(); });
        actions.SetShownEditor(&editor);
    }
    // Picks the nth item with this name. nth counts down only on matching names, so nth = 1
    // selects the second table of that name. With no match, the current table is left unchanged.
    void Choose(const QString& name, int nth = 0) {
        QComboBox* combo = editor.tableCombo();
        for (int item = 0; item < combo->count(); ++item)
            if (combo->itemText(item) == name && nth-- == 0) combo->setCurrentIndex(item);
    }
    // Uses model indexes, where (0, 0) is the first data row's first data column. CellText counts
    // the heading row and column, so model (1, 0) is CellText (2, 1).
    QVariant Data(int row, int column, int role) const {
        const QAbstractItemModel* model = editor.shownGrid()->model();
        return model->data(model->index(row, column), role);
    }
    QWidget window;
    SavingRecorder saving;
    CTableEditor editor;
    CWindowActions actions;
};

// Item texts in the order the combo holds them.
QStringList SelectorItems(const CTableEditor& editor) {
    QStringList items;
    for (int i = 0; i < editor.tableCombo()->count(); ++i) items << editor.tableCombo()->itemText(i);
    return items;
}

// The original with cells edited and saved as the program saves them.
std::string Edited(const std::string& original,
                   const std::vector<std::tuple<std::size_t, std::size_t, std::size_t, std::u16string>>& edits) {
    // Edit indices count as CellText does: {0, 2, 1, u"26"} sets Frigate's cost in Ships. The
    // reason from SaveBytes is ignored.
    auto document = CTableDocument::Read(DecodeText(original));
    for (const auto& [table, row, column, text] : edits) document->SetCell(table, row, column, text);
    std::string bytes, reason;
    document->SaveBytes(bytes, reason);
    return bytes;
}

}  // namespace

class TableCompareTest : public QObject {
    Q_OBJECT
private slots:
    void marksCellsRowsColumnsAndTablesThatDiffer();
    void changesOnlyShowsTheRowsThatDiffer();
    void revertingEveryChangeGivesTheOriginalBytesBack();
    void revertsAreOneUndoStepAndHaveShortcuts();
    void comparisonEndsWithTheDocument();
};

// The original is set after Open, and comparison holds only from then on.
void TableCompareTest::marksCellsRowsColumnsAndTablesThatDiffer() {
    Editor e;
    QVERIFY(e.editor.Open({kTreePath, "/local/ships.txt", kLoose}));
    e.editor.Show();
    QVERIFY(e.editor.SetOriginal(kOriginal));
    QVERIFY(e.editor.IsComparing());
    // The table only the original has is listed too, by its own name.
    QCOMPARE(SelectorItems(e.editor), (QStringList{"Armour", "New", "Old", "Ships"}));
    // Armour is identical in both, so it has no tooltip.
    QCOMPARE(e.editor.tableCombo()->itemData(0, Qt::ToolTipRole), QVariant());
    QCOMPARE(e.editor.tableCombo()->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("Not in the original"));
    QCOMPARE(e.editor.tableCombo()->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("Only in the original"));
    QCOMPARE(e.editor.tableCombo()->itemData(3, Qt::ToolTipRole).toString(),
             QStringLiteral("Differs from the original"));

    e.Choose(QStringLiteral("Ships"));
    // Checks the grid model's consistency for as long as the tester lives.
    QAbstractItemModelTester tester(e.editor.shownGrid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Columns pair by heading: Frigate's Cost differs (the original's, on its line 5), its Speed does not.
    QCOMPARE(e.Data(0, 1, Qt::ToolTipRole).toString(), QStringLiteral("Original (line 5): 25"));
    QVERIFY(e.Data(0, 1, Qt::BackgroundRole).isValid());
    QVERIFY(!e.Data(0, 0, Qt::BackgroundRole).isValid());
    QVERIFY(!e.Data(1, 1, Qt::BackgroundRole).isValid());  // Scout, moved, the same
    // Row 2 is Corvette, the added row.
    QCOMPARE(e.Data(2, 0, Qt::ToolTipRole).toString(), QStringLiteral("Not in the original"));
    const QAbstractItemModel* model = e.editor.shownGrid()->model();
    // Only the added row's header is coloured. Scout has moved but is unchanged, so its header is
    // not.
    QVERIFY(model->headerData(2, Qt::Vertical, Qt::BackgroundRole).isValid());
    QVERIFY(!model->headerData(1, Qt::Vertical, Qt::BackgroundRole).isValid());
    // The removed row is named where it would stand.
    QVERIFY(model->headerData(2, Qt::Vertical, Qt::DecorationRole).isValid());
    QVERIFY(model->headerData(2, Qt::Vertical, Qt::ToolTipRole).toString().contains(QStringLiteral("Cruiser")));
    // Corvette added and Cruiser removed are counted; Frigate's changed cost is not counted as a
    // row added or removed.
    QCOMPARE(e.editor.findBar()->Status(),
             QStringLiteral("This table differs from the original: 1 row added, 1 row removed."));

    // A table only the original has: shown, read only, nothing to edit in it.
    e.Choose(QStringLiteral("Old"));
    // No editable table is shown for a table only the original has.
    QVERIFY(!e.editor.ShownTable());
    // Nor anything to export or import into.
    QVERIFY(!CTableCsvActions(&e.editor, &e.window, [](const QString&) {}).ShownTable());
    // CellText (1, 1) is a's X value in Old.
    QCOMPARE(e.editor.shownGrid()->CellText(1, 1), QStringLiteral("1"));
    QVERIFY(!(e.editor.shownGrid()->model()->flags(e.editor.shownGrid()->model()->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(e.editor.findBar()->Status(), QStringLiteral("This table is only in the original."));
    e.Choose(QStringLiteral("New"));
    QCOMPARE(e.Data(0, 0, Qt::ToolTipRole).toString(), QStringLiteral("Not in the original"));
    e.Choose(QStringLiteral("Armour"));
    QCOMPARE(e.editor.findBar()->Status(), QStringLiteral("This table is as in the original."));
}

void TableCompareTest::changesOnlyShowsTheRowsThatDiffer() {
    Editor e;
    e.editor.Open({kTreePath, "/local/ships.txt", kLoose});
    e.editor.Show();
    e.editor.SetOriginal(kOriginal);
    e.Choose(QStringLiteral("Ships"));
    e.editor.SetChangesOnly(true);
    // Frigate (changed) and Corvette (new) are shown; Scout, row 2, is identical and hidden.
    QCOMPARE(e.editor.shownGrid()->ShownRows(), (std::vector<std::size_t>{1, 3}));
    // With the row filter, both must hold.
    e.editor.SetRowFilter(QStringLiteral("corv"));
    QCOMPARE(e.editor.shownGrid()->ShownRows(), (std::vector<std::size_t>{3}));
    e.editor.SetRowFilter(QString());
    e.editor.SetChangesOnly(false);
    QCOMPARE(e.editor.shownGrid()->ShownRows(), (std::vector<std::size_t>{1, 2, 3}));
}

void TableCompareTest::revertingEveryChangeGivesTheOriginalBytesBack() {
    // Edits in both Ships and Armour. Each kind of revert (cell, row, table) is then used once,
    // and together they undo every edit.
    const std::string loose =
        Edited(kOriginal, {{0, 2, 1, u"26"}, {0, 1, 2, u"6"}, {0, 1, 1, u"11"}, {1, 1, 1, u"4"}, {1, 2, 1, u"2"}});
    QVERIFY(loose != kOriginal);
    Editor e;
    e.editor.Open({kTreePath, "/local/ships.txt", loose});
    e.editor.Show();
    QVERIFY(e.editor.SetOriginal(kOriginal));
    e.Choose(QStringLiteral("Ships"));
    CGridCtrl* ships = e.editor.shownGrid();
    // Frigate's cost only; Frigate's speed has no edit to revert.
    ships->SelectBlock({1, 0, 1, 0});  // Frigate's cost: that cell alone
    e.editor.RevertCells();
    QCOMPARE(ships->CellText(2, 1), QStringLiteral("25"));
    ships->SelectBlock({0, 0, 0, 0});  // a cell of Scout: the whole row
    e.editor.RevertRows();
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("10"));
    QCOMPARE(ships->CellText(1, 2), QStringLiteral("5"));
    e.Choose(QStringLiteral("Armour"));
    e.editor.RevertTable();
    QCOMPARE(e.editor.shownGrid()->CellText(1, 1), QStringLiteral("3"));
    QCOMPARE(e.editor.shownGrid()->CellText(2, 1), QStringLiteral("1"));
    QTRY_COMPARE(e.editor.findBar()->Status(), QStringLiteral("This table is as in the original."));
    QTRY_COMPARE(e.editor.tableCombo()->itemData(2, Qt::ToolTipRole), QVariant());  // Ships no longer marked

    // Reverting is itself an edit, so the document needs saving.
    QVERIFY(e.editor.HasUnsavedEdits());
    QVERIFY(e.editor.Save());
    // The saved bytes must equal kOriginal byte for byte, trailing tabs included.
    QCOMPARE(e.saving.writes.back().bytes, kOriginal);
}

void TableCompareTest::revertsAreOneUndoStepAndHaveShortcuts() {
    const std::string loose = Edited(kOriginal, {{0, 1, 1, u"11"}, {0, 1, 2, u"6"}, {0, 2, 1, u"26"}});
    Editor e;
    e.editor.Open({kTreePath, "/local/ships.txt", loose});
    e.editor.Show();
    e.editor.SetOriginal(kOriginal);
    e.Choose(QStringLiteral("Ships"));
    CGridCtrl* ships = e.editor.shownGrid();
    // Reverts three cells over two rows.
    e.editor.RevertTable();
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("10"));
    QCOMPARE(ships->CellText(2, 1), QStringLiteral("25"));
    // A single Undo brings back all three edits, so the table revert was one undo step.
    e.editor.Undo();
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("11"));
    QCOMPARE(ships->CellText(1, 2), QStringLiteral("6"));
    QCOMPARE(ships->CellText(2, 1), QStringLiteral("26"));
    QVERIFY(!e.editor.CanUndo());
    // Back at the opened state, so nothing is left unsaved.
    QVERIFY(!e.editor.HasUnsavedEdits());

    // Ctrl+R reverts the selected cells, Ctrl+Shift+R their rows, on the grid that has the focus.
    e.window.activateWindow();
    // Shortcuts reach the grid only once the window is active and the grid has focus.
    QVERIFY(QTest::qWaitForWindowActive(&e.window));
    ships->setFocus();
    ships->SelectBlock({0, 0, 0, 0});
    // Reverts only Scout's cost; Scout's speed stays at 6.
    QTest::keyClick(ships, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(ships->CellText(1, 1), QStringLiteral("10"));
    QCOMPARE(ships->CellText(1, 2), QStringLiteral("6"));
    // Reverts the rest of Scout's row; Frigate's row is not selected and keeps 26.
    QTest::keyClick(ships, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ships->CellText(1, 2), QStringLiteral("5"));
    QCOMPARE(ships->CellText(2, 1), QStringLiteral("26"));
}

void TableCompareTest::comparisonEndsWithTheDocument() {
    Editor e;
    e.editor.Open({kTreePath, "/local/ships.txt", kLoose});
    e.editor.Show();
    // An original without tables is refused and starts no comparison.
    QVERIFY(!e.editor.SetOriginal("just text, no tables\r\n"));
    QVERIFY(!e.editor.IsComparing());
    QVERIFY(e.editor.SetOriginal(kOriginal));
    e.Choose(QStringLiteral("Old"));
    // Opening a document ends the comparison, so Old disappears from the list.
    QVERIFY(e.editor.Open({kTreePath, "/local/ships.txt", kLoose}));
    QVERIFY(!e.editor.IsComparing());
    QCOMPARE(SelectorItems(e.editor), (QStringList{"Armour", "New", "Ships"}));
    QVERIFY(e.editor.SetOriginal(kOriginal));
    e.Choose(QStringLiteral("Old"));
    // Clearing the original while Old is shown switches to the first remaining table, which is
    // shown without comparison tooltips.
    e.editor.ClearOriginal();
    QCOMPARE(e.editor.tableCombo()->currentText(), QStringLiteral("Armour"));
    QVERIFY(e.editor.shownGrid() && e.editor.shownGrid()->isVisible());
    QVERIFY(
        !e.editor.shownGrid()->model()->data(e.editor.shownGrid()->model()->index(0, 0), Qt::ToolTipRole).isValid());
}

QTEST_MAIN(TableCompareTest)
#include "table_compare_test.moc"
