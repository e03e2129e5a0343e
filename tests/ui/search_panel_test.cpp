// The search window as a user meets it: hits of archive entries and loose
// files, grouped and told apart; a chosen hit opened with its cell or line
// selected; a search cancelled, or still running when the window closes.

#include "ui/search/search_panel.h"
#include "ui/app/browser_dlg.h"
#include "ui/app/view_mode.h"
#include "ui/browser/data_tree_model.h"
#include "ui/search/hit_text_delegate.h"
#include "ui/tables/grid_ctrl.h"
#include "ui/tables/table_editor.h"

#include "document_window.h"
#include "gui_test_support.h"
#include "zip_fixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QWindow>

#include <algorithm>

#include <memory>

using namespace velquor;
using namespace velquor::test;

namespace {

const std::string kShips =
    "TableStart\tHulls\r\n"
    "ColumnHeadingsStart\tCost\tSpeed\r\n"
    "Scout\t10\t9\r\n"
    "Frigate\t25\t8\r\n"
    "TableEnd\r\n"
    "TableStart\tWeapons\r\n"
    "ColumnHeadingsStart\tDamage\r\n"
    "Laser\t25\r\n"
    "TableEnd\r\n";

// The texts of the results' rows, depth-first, indented two spaces a level.
QStringList ResultRows(const QAbstractItemModel* model, const QModelIndex& parent = {}, int depth = 0) {
    QStringList rows;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex first = model->index(row, 0, parent);
        QString text = QString(depth * 2, QLatin1Char(' ')) + first.data().toString();
        const QString second = model->index(row, 1, parent).data().toString();
        if (!second.isEmpty()) text += QStringLiteral(" | ") + second;
        rows << text;
        rows += ResultRows(model, first, depth + 1);
    }
    return rows;
}

CSearchPanel* Search(CBrowserDlg& window, const QString& pattern, bool regex = false, bool ignoreCase = false) {
    window.OnSearch();
    CSearchPanel* panel = window.searchPanel();
    panel->patternEdit()->setText(pattern);
    panel->regexBox()->setChecked(regex);
    panel->ignoreCaseBox()->setChecked(ignoreCase);
    QTest::mouseClick(panel->searchButton(), Qt::LeftButton);
    return panel;
}

// Activates the result row whose first column reads text, as a double click does.
bool Choose(CSearchPanel* panel, const QString& text) {
    const QModelIndexList found = panel->results()->model()->match(
        panel->results()->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    emit panel->results()->activated(found.front());
    return true;
}

}  // namespace

class SearchPanelTest : public QObject {
    Q_OBJECT
private slots:
    void hitsAreGroupedAndOpenedWhereTheyLie();
    void aHitShowsItsMatchWhateverTheLineLength();
    void aCancelledSearchStopsAndKeepsItsHits();
    void unsavedEditsKeepTheirDocument();
    void theWindowClosesWhileASearchRuns();
    void aHitDeepInABigArchiveWaitsForItsListing();
};

void SearchPanelTest::hitsAreGroupedAndOpenedWhereTheyLie() {
    FakeInstall install;
    install.makeFolder(QStringLiteral("Tables"));
    test::WriteZip(install.nativeFile("Data.mob"),
                   {{"Tables/Ships.txt", kShips}, {"Text/Intro.txt", "Welcome\r\nScout ships\rare fast\r\n"}});
    std::string loose = kShips;
    loose.replace(loose.find("10\t9"), 4, "12\t9");
    install.writeFile(QStringLiteral("Tables/Ships.txt"), QByteArray::fromStdString(loose));
    MessageRecorder messages;
    Window window;

    CSearchPanel* panel = Search(window.dialog, QStringLiteral("^(25|1\\d)$"), true);
    QAbstractItemModelTester tester(panel->results()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTRY_VERIFY(!panel->IsSearching());
    // The loose copy and its archive original are one file to the list, each
    // hit of the copy beside the original's hit of the same cell.
    const QString original = QStringLiteral("  (not read by the game)");
    QCOMPARE(
        ResultRows(panel->results()->model()),
        (QStringList{"Tables\\Ships.txt    (loose copy, and its original in the archive Data.mob)", "  Table Hulls",
                     "    Scout \u00B7 Cost | 12", "    Scout \u00B7 Cost" + original + " | 10",
                     "    Frigate \u00B7 Cost | 25", "    Frigate \u00B7 Cost" + original + " | 25", "  Table Weapons",
                     "    Laser \u00B7 Damage | 25", "    Laser \u00B7 Damage" + original + " | 25"}));
    QCOMPARE(panel->status()->text(), QStringLiteral("6 hits in 2 files (3 files searched)."));

    // The second table's cell of the archive original: the archive is listed
    // on the way, the table chosen and the cell made current.
    QVERIFY(Choose(panel, QStringLiteral("Laser \u00B7 Damage") + original));
    QTRY_COMPARE(window.dialog.viewMode(), ViewMode::Table);
    QVERIFY(window.dialog.currentPath().find("Data.mob\\Tables\\Ships.txt") != std::string::npos);
    QCOMPARE(window.dialog.tableCombo()->currentText(), QStringLiteral("Weapons"));
    QCOMPARE(window.dialog.shownGrid()->currentIndex(), window.dialog.shownGrid()->model()->index(0, 0));

    // A row heading of the loose copy: the whole row is selected.
    Search(window.dialog, QStringLiteral("Frigate"));
    QTRY_VERIFY(!panel->IsSearching());
    QCOMPARE(panel->hits().size(), std::size_t(2));
    // The file's row: the first hit of the copy the game reads.
    emit panel->results()->activated(panel->results()->model()->index(0, 0));
    QTRY_VERIFY(window.dialog.currentPath().find("GameDataSets\\Tables\\Ships.txt") != std::string::npos);
    QCOMPARE(window.dialog.tableCombo()->currentText(), QStringLiteral("Hulls"));
    QCOMPARE(window.dialog.shownGrid()->selectionModel()->selectedRows(),
             (QModelIndexList{window.dialog.shownGrid()->model()->index(1, 0)}));
    // Shown as text, the document goes back to its grid for a cell.
    QAction* asText = ToolBarAction(window.dialog, QStringLiteral("asText"));
    asText->trigger();
    QVERIFY(!window.dialog.shownGrid()->isVisible());
    window.dialog.shownGrid()->clearSelection();
    QVERIFY(Choose(panel, QStringLiteral("Row heading")));
    QTRY_VERIFY(window.dialog.shownGrid()->isVisible());
    QVERIFY(!asText->isChecked() && !window.dialog.rawView()->isVisible());
    QCOMPARE(window.dialog.shownGrid()->selectionModel()->selectedRows(),
             (QModelIndexList{window.dialog.shownGrid()->model()->index(1, 0)}));

    // A line of a text: selected whole, counted as the view counts lines.
    Search(window.dialog, QStringLiteral("FAST"), false, true);
    QTRY_VERIFY(!panel->IsSearching());
    QVERIFY(Choose(panel, QStringLiteral("Line 3")));
    QTRY_COMPARE(window.dialog.viewMode(), ViewMode::Text);
    QCOMPARE(window.dialog.textView()->textCursor().selectedText(), QStringLiteral("are fast"));
    QCOMPARE(messages.texts, QStringList());
    // The main window comes forward with the hit: the search window is not
    // one that the window manager keeps above it.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window.dialog));
    QVERIFY(panel->windowHandle() && !panel->windowHandle()->transientParent());

    // What cannot be searched for is said at once.
    Search(window.dialog, QStringLiteral("Cost("), true);
    QVERIFY(!panel->IsSearching());
    QVERIFY(panel->status()->text().startsWith(QStringLiteral("Cannot search: missing closing parenthesis")));
}

void SearchPanelTest::aHitShowsItsMatchWhateverTheLineLength() {
    FakeInstall install;
    // The match far out in a long line, and near the start of a short one.
    const std::string longLine = std::string(3000, 'x') + "Needle" + std::string(40, 'y');
    install.writeFile(QStringLiteral("long.txt"), QByteArray::fromStdString(longLine + "\r\nA Needle\r\n"));
    // Two tables of one name stay two tables in the list.
    const QByteArray table = "TableStart\tT\r\nColumnHeadingsStart\tV\r\nx\tNeedle\r\nTableEnd\r\n";
    install.writeFile(QStringLiteral("twice.txt"), table + table);
    Window window;
    CSearchPanel* panel = Search(window.dialog, QStringLiteral("needle"), false, true);
    QTRY_VERIFY(!panel->IsSearching());
    QCOMPARE(panel->hits().size(), std::size_t(4));
    QCOMPARE(ResultRows(panel->results()->model()).mid(3),
             (QStringList{"twice.txt    (loose file)", "  Table T", "    x \u00B7 V | Needle", "  Table T",
                          "    x \u00B7 V | Needle"}));

    const QAbstractItemModel* model = panel->results()->model();
    const QModelIndex file = model->index(0, 0);
    for (int row = 0; row < 2; ++row) {
        const QModelIndex text = model->index(row, 1, file);
        const QString shown = text.data().toString();
        QVERIFY(shown.size() <= 501);
        QCOMPARE(shown.mid(text.data(CHitTextDelegate::kMatchBeginRole).toInt(),
                           text.data(CHitTextDelegate::kMatchLengthRole).toInt()),
                 QStringLiteral("Needle"));
    }

    // Drawn in a narrow column, the text is cut to fit around the match.
    const QFontMetrics metrics = panel->results()->fontMetrics();
    const QModelIndex longHit = model->index(0, 1, file);
    const CHitTextDelegate::Shown fitted =
        CHitTextDelegate::Fit(longHit.data().toString(), longHit.data(CHitTextDelegate::kMatchBeginRole).toInt(),
                              longHit.data(CHitTextDelegate::kMatchLengthRole).toInt(), metrics, 150);
    QVERIFY(metrics.horizontalAdvance(fitted.text) <= 150);
    QCOMPARE(fitted.text.mid(fitted.matchBegin, fitted.matchLength), QStringLiteral("Needle"));
    QVERIFY(fitted.text.startsWith(QChar(0x2026)) && fitted.text.endsWith(QChar(0x2026)));

    // And on the screen the match's marker lies inside the column.
    panel->results()->setColumnWidth(0, 120);
    panel->resize(420, 300);
    const QRect cell = panel->results()->visualRect(longHit);
    QVERIFY(cell.isValid());
    const QImage picture = panel->results()->viewport()->grab().toImage();
    // Columns of the cell where the marker shows between the letters' strokes.
    int marked = 0;
    for (int x = cell.left(); x <= std::min(cell.right(), picture.width() - 1); ++x) {
        bool markerShows = false;
        for (int y = cell.top(); y <= std::min(cell.bottom(), picture.height() - 1) && !markerShows; ++y)
            markerShows = picture.pixelColor(x, y) == QColor(255, 214, 92);
        if (markerShows) ++marked;
    }
    // About the match's width, whatever font the platform draws with.
    const int matchWidth = metrics.horizontalAdvance(QStringLiteral("Needle"));
    QVERIFY2(marked >= matchWidth / 2,
             qPrintable(QStringLiteral("%1 marked pixels, the match %2 wide").arg(marked).arg(matchWidth)));
}

void SearchPanelTest::aCancelledSearchStopsAndKeepsItsHits() {
    FakeInstall install;
    // Enough files that the search is still running when Cancel comes.
    for (int i = 0; i < 3000; ++i)
        install.writeFile(QStringLiteral("Many/f%1.txt").arg(i, 4, 10, QLatin1Char('0')), "Scout\r\n");
    Window window;
    CSearchPanel* panel = Search(window.dialog, QStringLiteral("Scout"));
    QTRY_VERIFY(!panel->hits().empty());
    QVERIFY(panel->IsSearching());
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    QVERIFY(!panel->IsSearching());
    QVERIFY(panel->status()->text().startsWith(QStringLiteral("Cancelled: ")));
    const std::size_t kept = panel->hits().size();
    QVERIFY(kept < 3000);
    // Batches the stopped worker still sends are dropped: once it has ended,
    // everything it posted has been delivered.
    QTRY_COMPARE_WITH_TIMEOUT(panel->RunningWorkers(), 0, 20000);
    QCoreApplication::processEvents();
    QCOMPARE(panel->hits().size(), kept);
    QVERIFY(!panel->IsSearching());

    // The next search starts afresh.
    Search(window.dialog, QStringLiteral("Scout"));
    QTRY_VERIFY_WITH_TIMEOUT(!panel->IsSearching(), 60000);
    QCOMPARE(panel->hits().size(), std::size_t(3000));
}

void SearchPanelTest::unsavedEditsKeepTheirDocument() {
    FakeInstall install;
    install.writeFile(QStringLiteral("a.txt"), QByteArray::fromStdString(kShips));
    install.writeFile(QStringLiteral("b.txt"), "Scout\r\n");
    Window window;
    QVERIFY(window.Select({"a.txt"}));
    QVERIFY(window.dialog.shownGrid()->SetCellText(1, 1, QStringLiteral("7")));

    CSearchPanel* panel = Search(window.dialog, QStringLiteral("Scout"));
    QTRY_VERIFY(!panel->IsSearching());
    QStringList questions;
    SetSaveChoiceHandler([&questions](const QString& text) {
        questions << text;
        return SaveChoice::Cancel;
    });
    QVERIFY(Choose(panel, QStringLiteral("Line 1")));
    // Opening the hit asks once about the edits; Cancel keeps the document.
    QTRY_COMPARE(questions.size(), 1);
    QCoreApplication::processEvents();
    SetSaveChoiceHandler({});
    QVERIFY2(questions.front().contains(QStringLiteral("a.txt")), qPrintable(questions.front()));
    QVERIFY(window.dialog.currentPath().find("a.txt") != std::string::npos);
    QCOMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("7"));
}

void SearchPanelTest::theWindowClosesWhileASearchRuns() {
    FakeInstall install;
    // A hit first, then files long enough that the search still runs when the window closes.
    install.writeFile(QStringLiteral("a.txt"), "Scout\r\n");
    const QByteArray filler = QByteArray("Frigate\t25\t8\r\n").repeated(1 << 20);
    for (int i = 0; i < 4; ++i) install.writeFile(QStringLiteral("f%1.txt").arg(i), filler);
    auto window = std::make_unique<Window>();
    CSearchPanel* panel = Search(window->dialog, QStringLiteral("Scout"));
    QTRY_VERIFY(!panel->hits().empty());
    QVERIFY(panel->IsSearching());
    QCOMPARE(panel->RunningWorkers(), 1);
    window.reset();  // joins the worker before anything it posts to is gone
    QCoreApplication::processEvents();
}

void SearchPanelTest::aHitDeepInABigArchiveWaitsForItsListing() {
    FakeInstall install;
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 5000; ++i)
        entries.push_back({"data/e" + std::to_string(i) + ".txt", "", kFixtureDosTime, false});
    entries.push_back({"data/last.txt", "one\r\ntwo\r\n"});
    test::WriteZip(install.nativeFile("Big.mob"), entries);
    Window window;
    const std::string data = window.dialog.BuildItemPath(window.top);

    SearchHit hit;
    hit.treePath = data + "\\Big.mob\\data\\last.txt";
    hit.kind = HitKind::Line;
    hit.line = 2;
    window.dialog.OpenSearchHit(hit);
    QTRY_COMPARE(window.dialog.viewMode(), ViewMode::Text);
    QCOMPARE(window.dialog.currentPath(), hit.treePath);
    QCOMPARE(window.dialog.textView()->textCursor().selectedText(), QStringLiteral("two"));
    TreeNode* archive = ChildNamed(window.top, "Big.mob");
    QVERIFY(archive && archive->children.size() == 5001);

    // A file that is no longer there is said so, and nothing changes.
    hit.treePath = data + "\\Big.mob\\data\\gone.txt";
    window.dialog.OpenSearchHit(hit);
    QTRY_VERIFY(window.dialog.statusText().startsWith(QStringLiteral("Not in the tree: ")));
    QCOMPARE(window.dialog.currentPath(), data + "\\Big.mob\\data\\last.txt");
}

QTEST_MAIN(SearchPanelTest)
#include "search_panel_test.moc"
