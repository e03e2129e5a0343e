// The table editor on its own, in a plain widget: opening, choosing tables,
// editing, and what it hands to the window's saving.

#include "tables/table_editor.h"
#include "tables/grid_ctrl.h"

#include "document_window.h"
#include "editor_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QWidget>

using namespace velquor;
using velquor::test::SavingRecorder;
using velquor::test::TypeIntoCell;

namespace {

// Two tables in file order, "b" then "A"; each opens with a tab after TableStart and its name,
// then headings, rows, and TableEnd, all with CR LF.
const std::string kTwoTables =
    "TableStart\tb\r\nColumnHeadingsStart\tCost\r\nScout\t10\r\nTableEnd\r\n"
    "TableStart\tA\r\nColumnHeadingsStart\tValue\r\nPlate\t3\r\nTableEnd\r\n";
// The tree path is what the window's saving receives; the local path given to Open is separate.
const std::string kTreePath = "C:\\Moo3\\GameDataSets\\Data.mob\\ships.txt";

// The selector's items in their shown order.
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
};

void TableEditorTest::opensHiddenAndShowsTheFirstTableOfTheSelector() {
    QWidget window;
    SavingRecorder saving;
    CTableEditor editor(&window, saving.Saving());
    // Grid rectangle, selector position, and the x just past the label's right edge, as checked
    // after Show.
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
    // Ids follow file order, not sorted order: "A", second in the file, gets 2001, and "b" gets
    // 2000.
    QCOMPARE(a->ControlId(), 2001);
    QCOMPARE(a->geometry(), QRect(10, 70, 400, 300));
    QCOMPARE(editor.tableCombo()->pos(), QPoint(200, 35));
    QCOMPARE(editor.tableLabel()->geometry().right() + 1, 190);

    // Choosing the other table shows its grid and hides the one shown before.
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

    // Row 1, column 1 of table A holds Plate's value, 3.
    QVERIFY(TypeIntoCell(editor.shownGrid(), 1, 1, QStringLiteral("4")));
    QVERIFY(editor.HasUnsavedEdits());
    QVERIFY(editor.Save());
    QCOMPARE(saving.writes.size(), std::size_t(1));
    QCOMPARE(saving.writes[0].treePath, kTreePath);
    QVERIFY(saving.writes[0].bytes.find("Plate\t4\r\n") != std::string::npos);
    // The untouched first table is saved unchanged and still first, in file order.
    QVERIFY(saving.writes[0].bytes.starts_with("TableStart\tb\r\nColumnHeadingsStart\tCost\r\nScout\t10\r\n"));
    QVERIFY(!editor.HasUnsavedEdits());

    // A write the window could not make leaves the edits unsaved.
    SavingRecorder failing;
    // Saving(false) makes the recorder report that the write failed.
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
    // With no table, Save refuses through the window's refusal channel and writes nothing.
    QVERIFY(!editor.Save());
    QVERIFY(saving.writes.empty());
    QCOMPARE(saving.refusals.size(), 1);
    QVERIFY(saving.refusals[0].contains(QStringLiteral("no table")));
}

QTEST_MAIN(TableEditorTest)
#include "table_editor_test.moc"
