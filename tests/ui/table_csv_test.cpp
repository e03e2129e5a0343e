// Tables to CSV files and back in the window: the shown table exported, all
// tables exported (asking before files are replaced), a file imported as one
// change with a report of what did not match; and the table editor's
// selection of a cell, heading cells included.

#include "ui/app/browser_dlg.h"
#include "ui/tables/grid_ctrl.h"
#include "ui/tables/table_csv_actions.h"
#include "ui/tables/table_editor.h"

#include "document_window.h"
#include "gui_test_support.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace velquor;
using namespace velquor::test;

namespace {

const QByteArray kShips =
    "TableStart\tShips\r\n"
    "ColumnHeadingsStart\tCost\tName\r\n"
    "Scout\t10\tScout, \"light\"\r\n"
    "Frigate\t25\tFr\xE9gate\r\n"
    "TableEnd\r\n"
    "TableStart\tships\r\n"
    "ColumnHeadingsStart\tHull\r\n"
    "Plate\t3\r\n"
    "TableEnd\r\n";

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TableCsvTest : public QObject {
    Q_OBJECT
private slots:
    void exportsAndImportsTheShownTable();
    void exportingAllTablesAsksBeforeReplacing();
    void selectCellShowsTheTableAndItsCell();
};

void TableCsvTest::exportsAndImportsTheShownTable() {
    FakeInstall install;
    install.writeFile(QStringLiteral("ships.txt"), kShips);
    MessageRecorder messages;
    Window window;
    CTableCsvActions* csv = window.dialog.csvActions();
    QVERIFY(!csv->ShownTable());
    QVERIFY(window.Select({"ships.txt"}));
    window.ChooseTable(QStringLiteral("Ships"));
    QCOMPARE(csv->ShownTable(), std::optional<std::size_t>(0));

    QTemporaryDir folder;
    const QString exported = folder.filePath(QStringLiteral("Ships.csv"));
    QVERIFY(csv->ExportTable(exported));
    QCOMPARE(ReadFile(exported),
             QByteArray(",Cost,Name\r\nScout,10,\"Scout, \"\"light\"\"\"\r\nFrigate,25,Fr\xC3\xA9gate\r\n"));
    QVERIFY(csv->ExportTable(folder.filePath(QStringLiteral("Ships.tsv"))));
    QCOMPARE(ReadFile(folder.filePath(QStringLiteral("Ships.tsv"))),
             QByteArray("\tCost\tName\r\nScout\t10\t\"Scout, \"\"light\"\"\"\r\nFrigate\t25\tFr\xC3\xA9gate\r\n"));

    // As a spreadsheet program saves it after an edit; a column and a row the table lacks.
    QVERIFY(WriteBytes(exported,
                       ",Cost,Name,Crew\r\nScout,11,\"Scout, \"\"heavy\"\", "
                       "armoured\",4\r\nFrigate,25,F\xC3\xA9\r\nGunship,1,2,3\r\n"));
    QVERIFY(csv->ImportTable(exported));
    QCOMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("11"));
    QCOMPARE(window.dialog.shownGrid()->CellText(1, 2), QStringLiteral("Scout, \"heavy\", armoured"));
    QCOMPARE(window.dialog.shownGrid()->CellText(2, 2), QStringLiteral("F\u00E9"));
    // Longer values than the column showed are shown whole.
    const int wanted =
        window.dialog.shownGrid()->fontMetrics().horizontalAdvance(QStringLiteral("Scout, \"heavy\", armoured"));
    QVERIFY(window.dialog.shownGrid()->columnWidth(1) > wanted);
    QCOMPARE(window.dialog.statusText(), QStringLiteral("Imported Ships.csv: 3 cells changed"));
    // The import is one undo step.
    window.dialog.tableEditor()->Undo();
    QCOMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("10"));
    QCOMPARE(window.dialog.shownGrid()->CellText(2, 2), QStringLiteral("Fr\u00E9gate"));
    QVERIFY(!window.dialog.tableEditor()->HasUnsavedEdits());
    window.dialog.tableEditor()->Redo();
    QCOMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("11"));
    QCOMPARE(window.dialog.shownGrid()->CellText(2, 2), QStringLiteral("F\u00E9"));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.front().contains(QStringLiteral("column \"Crew\" is not in the table")));
    QVERIFY(messages.texts.front().contains(QStringLiteral("row \"Gunship\" is not in the table")));
    messages.texts.clear();

    // Saved as Save writes it: the edited rows rewritten, the code page's bytes.
    window.dialog.OnSave();
    QByteArray expected = kShips;
    expected.replace("Scout\t10\tScout, \"light\"", "Scout\t11\tScout, \"heavy\", armoured");
    expected.replace("Frigate\t25\tFr\xE9gate", "Frigate\t25\tF\xE9");
    QCOMPARE(ReadFile(install.dataFolder() + "/ships.txt"), expected);

    // A character the 8-bit file cannot hold: said, and nothing changes.
    QVERIFY(WriteBytes(exported, ",Cost\r\nScout,\xE2\x84\xA6\r\n"));
    QVERIFY(!csv->ImportTable(exported));
    QCOMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("11"));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.front().contains(
        QStringLiteral("row Scout, column Cost: the character \u2126 cannot be stored in this 8-bit text file")));
    QVERIFY(!window.dialog.tableEditor()->HasUnsavedEdits());
}

void TableCsvTest::exportingAllTablesAsksBeforeReplacing() {
    FakeInstall install;
    install.writeFile(QStringLiteral("ships.txt"), kShips);
    MessageRecorder messages;
    Window window;
    QVERIFY(window.Select({"ships.txt"}));
    CTableCsvActions* csv = window.dialog.csvActions();
    QTemporaryDir folder;
    QVERIFY(csv->ExportAllTables(folder.path(), CsvSeparator::Comma));
    QStringList files = QDir(folder.path()).entryList(QDir::Files);
    files.sort(Qt::CaseSensitive);
    QCOMPARE(files, (QStringList{"Ships.csv", "ships-2.csv"}));
    QCOMPARE(ReadFile(folder.filePath(QStringLiteral("ships-2.csv"))), QByteArray(",Hull\r\nPlate,3\r\n"));

    QVERIFY(WriteBytes(folder.filePath(QStringLiteral("ships-2.csv")), "mine"));
    {
        OverwriteAnswer answer(OverwriteChoice::Cancel);
        QVERIFY(!csv->ExportAllTables(folder.path(), CsvSeparator::Comma));
        QCOMPARE(answer.questions.size(), 1);
        QVERIFY(answer.questions.front().contains(QStringLiteral("ships-2.csv")));
        QCOMPARE(ReadFile(folder.filePath(QStringLiteral("ships-2.csv"))), QByteArray("mine"));
    }
    {
        OverwriteAnswer answer(OverwriteChoice::Overwrite);
        QVERIFY(csv->ExportAllTables(folder.path(), CsvSeparator::Comma));
        QCOMPARE(ReadFile(folder.filePath(QStringLiteral("ships-2.csv"))), QByteArray(",Hull\r\nPlate,3\r\n"));
    }
    QCOMPARE(messages.texts, QStringList());
}

void TableCsvTest::selectCellShowsTheTableAndItsCell() {
    FakeInstall install;
    install.writeFile(QStringLiteral("ships.txt"), kShips);
    Window window;
    QVERIFY(window.Select({"ships.txt"}));
    CTableEditor* editor = window.dialog.tableEditor();
    window.ChooseTable(QStringLiteral("ships"));

    QVERIFY(editor->SelectCell(0, 2, 1));
    QCOMPARE(window.dialog.tableCombo()->currentText(), QStringLiteral("Ships"));
    CGridCtrl* grid = window.dialog.shownGrid();
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 0));
    // A column heading selects its column, a row heading its row.
    QVERIFY(editor->SelectCell(0, 0, 2));
    QCOMPARE(grid->selectionModel()->selectedColumns(), (QModelIndexList{grid->model()->index(0, 1)}));
    QVERIFY(editor->SelectCell(0, 2, 0));
    QCOMPARE(grid->selectionModel()->selectedRows(), (QModelIndexList{grid->model()->index(1, 0)}));
    // A row the filter hides: the filter goes and the row is found as shown.
    editor->SetRowFilter(QStringLiteral("Frigate"));
    QCOMPARE(grid->model()->rowCount(), 1);
    QVERIFY(editor->SelectCell(0, 1, 1));
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));
    // Cells the document does not have.
    QVERIFY(!editor->SelectCell(0, 3, 1));
    QVERIFY(!editor->SelectCell(0, 1, 3));
    QVERIFY(!editor->SelectCell(2, 0, 1));

    // Several cells set as one change, shown at once; none when one of them cannot be set.
    QVERIFY(editor->SetCells(1, {{1, 1, u"4"}}));
    const QString before = grid->CellText(1, 1);
    QVERIFY(!editor->SetCells(0, {{1, 1, u"9"}, {0, 0, u"corner"}}));
    QCOMPARE(grid->CellText(1, 1), before);
    QVERIFY(editor->SetCells(0, {{1, 1, u"9"}}));
    QCOMPARE(grid->CellText(1, 1), QStringLiteral("9"));
    window.ChooseTable(QStringLiteral("ships"));
    QCOMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("4"));
}

QTEST_MAIN(TableCsvTest)
#include "table_csv_test.moc"
