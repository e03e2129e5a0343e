// The Problems panel as a modder meets it: Check lists a mod's mistakes by
// file, a double-click opens each at its cell or line, the grid marks the
// cells, the status line gives the line of the file, and fixing and saving
// clears them; the game's own problems stay apart until asked for.

#include "ui/checks/problems_panel.h"
#include "core/checks/problem.h"
#include "ui/app/browser_dlg.h"
#include "ui/app/view_mode.h"
#include "ui/tables/grid_ctrl.h"
#include "ui/tables/table_editor.h"

#include "document_window.h"
#include "gui_test_support.h"
#include "zip_fixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <string>
#include <vector>

using namespace velquor;
using namespace velquor::test;

namespace {

const std::string kShips =
    "TableStart\tHulls\r\n"
    "ColumnHeadingsStart\tCost\r\n"
    "Scout\t10\r\n"
    "Frigate\t25\r\n"
    "Cruiser\t55\r\n"
    "Carrier\t90\r\n"
    "TableEnd\r\n";

// Each race's homeworld (a key: all different) and flagship (a hull of Ships.txt).
const std::string kRaces =
    "TableStart\tRaces\r\n"
    "ColumnHeadingsStart\tHomeworld\tFlagship\r\n"
    "Humans\tSol\tCruiser\r\n"
    "Psilons\tMentar\tFrigate\r\n"
    "Sakkra\tSssla\tCarrier\r\n"
    "TableEnd\r\n"
    "TableStart\tTraits\r\n"
    "ColumnHeadingsStart\tPoints\r\n"
    "Aquatic\t2\r\n"
    "TableEnd\r\n";

// A mod's copy: a race on the Humans' homeworld with a hull there is none of
// (line 6), and the TableEnd after it lost, so that Traits arrives at line 7
// while Races is open.
const std::string kModRaces =
    "TableStart\tRaces\r\n"
    "ColumnHeadingsStart\tHomeworld\tFlagship\r\n"
    "Humans\tSol\tCruiser\r\n"
    "Psilons\tMentar\tFrigate\r\n"
    "Sakkra\tSssla\tCarrier\r\n"
    "Bulrathi\tSol\tDreadnaught\r\n"
    "TableStart\tTraits\r\n"
    "ColumnHeadingsStart\tPoints\r\n"
    "Aquatic\t2\r\n"
    "TableEnd\r\n";

void WriteGame(const FakeInstall& install) {
    test::WriteZip(install.nativeFile("Data.mob"), {{"Tables/Ships.txt", kShips}, {"Tables/Races.txt", kRaces}});
    install.makeFolder(QStringLiteral("Tables"));
}

CProblemsPanel* Check(CBrowserDlg& window) {
    ToolBarAction(window, QStringLiteral("check"))->trigger();
    return window.problemsPanel();
}

// "code@line" of every problem listed.
QStringList Listed(const CProblemsPanel* panel) {
    QStringList listed;
    for (const Problem& problem : panel->ListedProblems())
        listed << QStringLiteral("%1@%2").arg(QLatin1String(problem.code)).arg(problem.line);
    return listed;
}

// Double-clicks the problem row of a code, as a user does.
bool Choose(CProblemsPanel* panel, const char* code) {
    const QAbstractItemModel* model = panel->list()->model();
    const std::vector<Problem> problems = panel->ListedProblems();
    for (int file = 0; file < model->rowCount(); ++file) {
        const QModelIndex fileIndex = model->index(file, 0);
        for (int row = 0; row < model->rowCount(fileIndex); ++row) {
            const QModelIndex at = model->index(row, 0, fileIndex);
            if (!at.data(Qt::ToolTipRole).toString().contains(QStringLiteral("(%1)").arg(QLatin1String(code))))
                continue;
            emit panel->list()->activated(at);
            return true;
        }
    }
    return false;
}

}  // namespace

class ProblemsPanelTest : public QObject {
    Q_OBJECT
private slots:
    void aModsMistakesAreListedOpenedMarkedAndClearedBySaving();
    void theGamesOwnProblemsStayApartUntilAskedFor();
    void aCheckCanBeCancelled();
};

void ProblemsPanelTest::aModsMistakesAreListedOpenedMarkedAndClearedBySaving() {
    FakeInstall install;
    WriteGame(install);
    install.writeFile(QStringLiteral("Tables/Races.txt"), QByteArray::fromStdString(kModRaces));
    MessageRecorder messages;
    Window window;

    CProblemsPanel* panel = Check(window.dialog);
    QVERIFY(panel && panel->isVisible());
    QAbstractItemModelTester tester(panel->list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTRY_VERIFY(!panel->IsChecking());
    QCOMPARE(Listed(panel), (QStringList{"duplicate-key@6", "broken-reference@6", "missing-table-end@7"}));
    QCOMPARE(panel->list()->model()->index(0, 0).data().toString(),
             QStringLiteral("Tables\\Races.txt    (1 error, 2 warnings)"));
    QVERIFY2(panel->status()->text().startsWith(QStringLiteral("1 error, 2 warnings in 1 file")),
             qPrintable(panel->status()->text()));
    // The panel sits below the document, beside the tree.
    QVERIFY(panel->geometry().top() >= window.dialog.tree()->geometry().top());
    QVERIFY(panel->geometry().left() > window.dialog.tree()->geometry().right());

    // The duplicated key: the loose copy opens at Bulrathi's homeworld.
    QVERIFY(Choose(panel, "duplicate-key"));
    QTRY_COMPARE(window.dialog.viewMode(), ViewMode::Table);
    QVERIFY(window.dialog.currentPath().ends_with("GameDataSets\\Tables\\Races.txt"));
    QCOMPARE(window.dialog.tableCombo()->currentText(), QStringLiteral("Races"));
    CGridCtrl* grid = window.dialog.shownGrid();
    const QModelIndex homeworld = grid->model()->index(3, 0);
    QCOMPARE(grid->currentIndex(), homeworld);
    QCOMPARE(window.dialog.selectionStatusText(), QStringLiteral("Races: Bulrathi \u00B7 Homeworld, line 6"));
    // Several rows: the lines they span, as modders name a place to each other.
    grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 0), grid->model()->index(2, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    QCOMPARE(window.dialog.selectionStatusText(), QStringLiteral("Races: lines 3 to 5"));

    // The cells with a problem carry a mark and say what is wrong; the others none.
    QVERIFY(homeworld.data(Qt::DecorationRole).isValid());
    QVERIFY2(homeworld.data(Qt::ToolTipRole).toString().contains(QStringLiteral("Sol")),
             qPrintable(homeworld.data(Qt::ToolTipRole).toString()));
    QVERIFY(grid->model()->index(3, 1).data(Qt::ToolTipRole).toString().contains(QStringLiteral("Dreadnaught")));
    QVERIFY(!grid->model()->index(0, 0).data(Qt::DecorationRole).isValid());
    QVERIFY(!grid->model()->index(0, 0).data(Qt::ToolTipRole).isValid());

    // The missing TableEnd is a line: the document shows as its text there.
    QVERIFY(Choose(panel, "missing-table-end"));
    QTRY_VERIFY(window.dialog.rawView()->isVisible());
    QCOMPARE(window.dialog.rawView()->textCursor().selectedText(), QStringLiteral("TableStart\tTraits"));
    // And a cell brings the grid back.
    QVERIFY(Choose(panel, "broken-reference"));
    QTRY_VERIFY(window.dialog.shownGrid()->isVisible());
    QCOMPARE(window.dialog.shownGrid()->currentIndex(), grid->model()->index(3, 1));

    // Fixed in the grid and saved: checked again at once, those two problems gone with their marks.
    QVERIFY(TypeIntoCell(grid, 4, 1, QStringLiteral("Ursa")));
    QVERIFY(TypeIntoCell(grid, 4, 2, QStringLiteral("Scout")));
    window.dialog.OnSave();
    QVERIFY(window.dialog.statusText().startsWith(QStringLiteral("Saved ")));
    QTRY_COMPARE(panel->ChecksAgainRunning(), 0);
    QCOMPARE(Listed(panel), (QStringList{"missing-table-end@7"}));
    QVERIFY(!grid->model()->index(3, 0).data(Qt::DecorationRole).isValid());
    QVERIFY(panel->status()->text().startsWith(QStringLiteral("1 error in 1 file")));
    QCOMPARE(messages.texts, QStringList());
}

void ProblemsPanelTest::theGamesOwnProblemsStayApartUntilAskedFor() {
    FakeInstall install;
    // The game ships Ships.txt with a row heading twice; the mod's copy keeps it.
    std::string shipped = kShips;
    shipped.insert(shipped.find("TableEnd"), "Scout\t12\r\n");
    test::WriteZip(install.nativeFile("Data.mob"), {{"Tables/Ships.txt", shipped}});
    Window window;

    // Without loose files: nothing.
    CProblemsPanel* panel = Check(window.dialog);
    QTRY_VERIFY(!panel->IsChecking());
    QCOMPARE(Listed(panel), QStringList());
    QVERIFY(panel->status()->text().startsWith(QStringLiteral("No problems")));

    std::string mod = shipped;
    mod.replace(mod.find("Frigate\t25"), 10, "Frigate\t30");
    install.makeFolder(QStringLiteral("Tables"));
    install.writeFile(QStringLiteral("Tables/Ships.txt"), QByteArray::fromStdString(mod));
    window.dialog.OnCheck();
    QTRY_VERIFY(!panel->IsChecking());
    QCOMPARE(Listed(panel), QStringList());

    // Asked for: checked again, listed in a group of their own.
    panel->inheritedBox()->setChecked(true);
    QTRY_VERIFY(!panel->IsChecking());
    QCOMPARE(Listed(panel), (QStringList{"duplicate-row-heading@7"}));
    QVERIFY(panel->ListedProblems().front().inherited);
    const QAbstractItemModel* model = panel->list()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Problems the game's own files have as shipped (1)"));
    QVERIFY(panel->status()->text().contains(QStringLiteral("1 the game's own files have as shipped")));

    // And hidden again without a new check.
    panel->inheritedBox()->setChecked(false);
    QVERIFY(!panel->IsChecking());
    QCOMPARE(Listed(panel), QStringList());
    QVERIFY(panel->list()->isRowHidden(0, {}));
}

void ProblemsPanelTest::aCheckCanBeCancelled() {
    FakeInstall install;
    // Enough loose files that override nothing that the check is still running when Cancel comes.
    for (int i = 0; i < 3000; ++i)
        install.writeFile(QStringLiteral("Many/f%1.txt").arg(i, 4, 10, QLatin1Char('0')), "Scout\r\n");
    Window window;
    CProblemsPanel* panel = Check(window.dialog);
    QVERIFY(panel->IsChecking());
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    QVERIFY(!panel->IsChecking());
    QVERIFY(panel->status()->text().startsWith(QStringLiteral("Cancelled: ")));
    const std::size_t kept = panel->ListedProblems().size();
    // Batches the stopped worker still sends are dropped.
    QTest::qWait(200);
    QCOMPARE(panel->ListedProblems().size(), kept);

    // Closed, the panel goes.
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
}

QTEST_MAIN(ProblemsPanelTest)
#include "problems_panel_test.moc"
