// Installed mods' copies of one table document in the window: each mod's
// value of a cell beside the original's, conflicts marked; the merge as one
// undo step, a conflict settled from the panel, and Save writing the merge as
// a layer of the mod store that keeps the copy it replaced, checked on disk.

#include "core/mods/content_hash.h"
#include "core/mods/mod_store.h"
#include "ui/app/browser_dlg.h"
#include "ui/app/window_actions.h"
#include "ui/mods/mod_actions.h"
#include "ui/tables/grid_ctrl.h"
#include "ui/tables/mod_sides_panel.h"
#include "ui/tables/table_editor.h"
#include "ui/tables/table_model.h"

#include "document_window.h"
#include "gui_test_support.h"
#include "table_fixture.h"
#include "zip_fixture.h"

#include <QAction>
#include <QBrush>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

using namespace velquor;
using namespace velquor::test;

namespace {

std::string Ships(const std::vector<std::string>& rows) { return WritersFormTable("Ships", "Cost\tSpeed", rows); }

const std::string kOriginal = Ships({"Scout\t10\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});
// A makes the scout cheaper and the frigate faster; B, installed last, the scout dearer and the cruiser cheaper.
const std::string kCopyA = Ships({"Scout\t8\t5", "Frigate\t25\t4", "Cruiser\t60\t2"});
const std::string kCopyB = Ships({"Scout\t12\t5", "Frigate\t25\t3", "Cruiser\t55\t2"});

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// Answers the install questions while it lives.
struct Proceed {
    Proceed() {
        SetProceedHandler([](const QString&, const QString&, const QString&) { return true; });
        SetReportHandler([](const QString&, const QString&, const QString&) {});
    }
    ~Proceed() {
        SetProceedHandler({});
        SetReportHandler({});
    }
};

// The game's archive with the original, packages A and B installed in that
// order through the window, and Tables\Ships.txt shown (B's copy).
class Installed {
public:
    Installed() {
        WriteZip(install.nativeFile("Data.mob"), {{"Tables/Ships.txt", kOriginal}});
        WriteZip(packages.filePath(QStringLiteral("A.zip")).toStdString(), {{"GameDataSets/Tables/Ships.txt", kCopyA}});
        WriteZip(packages.filePath(QStringLiteral("B.zip")).toStdString(), {{"GameDataSets/Tables/Ships.txt", kCopyB}});
    }
    bool InstallAndShow(Window& window) {
        const Proceed proceed;
        return window.dialog.modActions()->InstallPackage(packages.filePath(QStringLiteral("A.zip"))) &&
               window.dialog.modActions()->InstallPackage(packages.filePath(QStringLiteral("B.zip"))) &&
               window.Select({"Tables", "Ships.txt"});
    }
    QString Loose() const { return install.dataFolder() + QStringLiteral("/Tables/Ships.txt"); }
    CModStore Store() const { return CModStore(install.dataFolder().toStdString()); }

    FakeInstall install;
    QTemporaryDir packages;
};

bool Run(Window& window, const char* name) {
    window.dialog.actions()->Update();
    QAction* action = window.dialog.actions()->Action(name);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

CTableModel* Model(Window& window) { return window.dialog.shownGrid()->tableModel(); }

QString Cell(Window& window, int row, int column) { return Model(window)->Cell(std::size_t(row), std::size_t(column)); }

QVariant CellData(Window& window, int row, int column, int role) {
    return Model(window)->data(Model(window)->index(row - 1, column - 1), role);
}

void MakeCurrent(Window& window, int row, int column) {
    window.dialog.shownGrid()->setCurrentIndex(Model(window)->index(row - 1, column - 1));
}

// The panel's rows: the copy's name and its value.
QStringList PanelRows(Window& window) {
    QStringList rows;
    const QTableWidget* values = window.dialog.tableEditor()->modSidesPanel()->values();
    for (int row = 0; row < values->rowCount(); ++row)
        rows << values->item(row, 0)->text() + QLatin1Char('=') + values->item(row, 1)->text();
    return rows;
}

}  // namespace

class ModMergeWindowTest : public QObject {
    Q_OBJECT
private slots:
    void eachModsValueIsShownBesideTheOriginals();
    void theMergeIsOneUndoStepAndSavesAsALayer();
    void aCopyTheStoreLostIsSaidAndNothingIsMerged();
    void anEditMadeSinceTheInstallIsNamedAndKept();
};

void ModMergeWindowTest::eachModsValueIsShownBesideTheOriginals() {
    Installed setup;
    Window window;
    QVERIFY(setup.InstallAndShow(window));
    QCOMPARE(Cell(window, 1, 1), QStringLiteral("12"));  // the file holds B's copy
    QVERIFY(Run(window, "compareMods"));
    CModSidesPanel* panel = window.dialog.tableEditor()->modSidesPanel();
    QVERIFY(panel->isVisible());
    QVERIFY2(panel->summary()->text().contains(QStringLiteral("A, B")), qPrintable(panel->summary()->text()));
    QVERIFY2(panel->summary()->text().contains(QStringLiteral("1 cell is in conflict")),
             qPrintable(panel->summary()->text()));

    // Cells A and B change alike, differently, or one alone; and what neither touches.
    const QBrush conflict = CellData(window, 1, 1, Qt::BackgroundRole).value<QBrush>();
    const QBrush byOne = CellData(window, 2, 2, Qt::BackgroundRole).value<QBrush>();
    QVERIFY(conflict != byOne);
    QCOMPARE(CellData(window, 3, 1, Qt::BackgroundRole).value<QBrush>(), byOne);
    QVERIFY(!CellData(window, 1, 2, Qt::BackgroundRole).isValid());
    // A conflict also carries a mark, which a selected cell still shows.
    QVERIFY(CellData(window, 1, 1, Qt::DecorationRole).isValid());
    QVERIFY(!CellData(window, 2, 2, Qt::DecorationRole).isValid());
    const QString tip = CellData(window, 1, 1, Qt::ToolTipRole).toString();
    QVERIFY2(tip.startsWith(QStringLiteral("Conflict")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("Original: 10\nA: 8\nB: 12  \u25C0")), qPrintable(tip));
    // A's change the file shown lacks is still A's value.
    QVERIFY2(CellData(window, 2, 2, Qt::ToolTipRole).toString().contains(QStringLiteral("A: 4\n")),
             qPrintable(CellData(window, 2, 2, Qt::ToolTipRole).toString()));

    // The panel follows the current cell.
    MakeCurrent(window, 1, 1);
    QCOMPARE(PanelRows(window), (QStringList{"Original=10", "A=8", "B=12"}));
    QVERIFY(!panel->TakeButton(2)->isEnabled());  // B's value is the one in the cell
    MakeCurrent(window, 3, 1);
    QCOMPARE(PanelRows(window), (QStringList{"Original=60", "A=60", "B=55"}));
    // Comparing changes nothing in the document.
    QVERIFY(!window.dialog.tableEditor()->HasUnsavedEdits());
}

void ModMergeWindowTest::theMergeIsOneUndoStepAndSavesAsALayer() {
    Installed setup;
    Window window;
    QVERIFY(setup.InstallAndShow(window));
    CTableEditor* editor = window.dialog.tableEditor();
    QVERIFY(Run(window, "mergeMods"));
    // Every change kept: A's frigate, B's cruiser; the scout, in conflict, B's for now.
    QCOMPARE(Cell(window, 1, 1), QStringLiteral("12"));
    QCOMPARE(Cell(window, 2, 2), QStringLiteral("4"));
    QCOMPARE(Cell(window, 3, 1), QStringLiteral("55"));
    QVERIFY(editor->HasUnsavedEdits());

    // Undo gives the document back as it was; redo the merge.
    QVERIFY(Run(window, "undo"));
    QCOMPARE(Cell(window, 2, 2), QStringLiteral("3"));
    QVERIFY(!editor->HasUnsavedEdits());
    QVERIFY(Run(window, "redo"));
    QCOMPARE(Cell(window, 2, 2), QStringLiteral("4"));
    QVERIFY(editor->HasUnsavedEdits());
    // An edit after undoing the merge drops the merge's redo, as it drops any undone step.
    QVERIFY(Run(window, "undo"));
    QVERIFY(editor->SetCells(0, {{3, 1, u"61"}}));
    window.dialog.actions()->Update();
    QVERIFY(!window.dialog.actions()->Action("redo")->isEnabled());
    QVERIFY(Run(window, "undo"));
    QVERIFY(!editor->HasUnsavedEdits());
    QVERIFY(Run(window, "mergeMods"));

    // The conflict settled from the panel: A's value, one more undo step.
    MakeCurrent(window, 2, 2);
    QVERIFY(editor->GoToNextConflict());
    QCOMPARE(window.dialog.shownGrid()->currentIndex(), Model(window)->index(0, 0));
    QTest::mouseClick(editor->modSidesPanel()->TakeButton(1), Qt::LeftButton);
    QCOMPARE(Cell(window, 1, 1), QStringLiteral("8"));
    QVERIFY(!editor->modSidesPanel()->TakeButton(1)->isEnabled());
    QVERIFY(Run(window, "undo"));
    QCOMPARE(Cell(window, 1, 1), QStringLiteral("12"));
    QCOMPARE(Cell(window, 2, 2), QStringLiteral("4"));
    QVERIFY(Run(window, "redo"));

    // Save writes the merge; the store keeps B's copy it replaced, and takes the merge as a layer.
    const std::string expected = Ships({"Scout\t8\t5", "Frigate\t25\t4", "Cruiser\t55\t2"});
    MessageRecorder messages;
    QVERIFY(Run(window, "save"));
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('\n'))));
    QCOMPARE(ReadFile(setup.Loose()), Bytes(expected));
    QVERIFY(!editor->HasUnsavedEdits());
    QCOMPARE(window.dialog.modActions()->installed().mods.size(), std::size_t(3));
    const InstalledMod& layer = window.dialog.modActions()->installed().mods.back();
    QCOMPARE(layer.name, std::string("merged Ships.txt"));
    QCOMPARE(layer.files.at(0).replacedHash, ContentHash(kCopyB));
    QCOMPARE(ReadFile(QString::fromStdString(setup.Store().BlobPath(ContentHash(kCopyB)))), Bytes(kCopyB));

    // Opened again, the file shows the merge; the mods' copies are still A's and B's.
    QVERIFY(window.Select({"Tables"}));
    QVERIFY(window.Select({"Tables", "Ships.txt"}));
    QCOMPARE(Cell(window, 1, 1), QStringLiteral("8"));
    QCOMPARE(Cell(window, 2, 2), QStringLiteral("4"));
    QVERIFY(Run(window, "compareMods"));
    MakeCurrent(window, 1, 1);
    QCOMPARE(PanelRows(window), (QStringList{"Original=10", "A=8", "B=12"}));

    // Taking the merge out puts B's copy back.
    const Proceed proceed;
    QVERIFY(window.dialog.modActions()->Uninstall("merged Ships.txt"));
    QCOMPARE(ReadFile(setup.Loose()), Bytes(kCopyB));
}

void ModMergeWindowTest::aCopyTheStoreLostIsSaidAndNothingIsMerged() {
    Installed setup;
    Window window;
    QVERIFY(setup.InstallAndShow(window));
    std::filesystem::remove(setup.Store().BlobPath(ContentHash(kCopyA)));
    MessageRecorder messages;
    QVERIFY(Run(window, "mergeMods"));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.front().contains(QStringLiteral("no longer holds A's own copy")),
             qPrintable(messages.texts.front()));
    QCOMPARE(Cell(window, 2, 2), QStringLiteral("3"));
    QVERIFY(!window.dialog.tableEditor()->HasUnsavedEdits());
    QVERIFY(!window.dialog.tableEditor()->modSides());
}

void ModMergeWindowTest::anEditMadeSinceTheInstallIsNamedAndKept() {
    Installed setup;
    Window window;
    {
        const Proceed proceed;
        QVERIFY(window.dialog.modActions()->InstallPackage(setup.packages.filePath(QStringLiteral("A.zip"))));
        QVERIFY(window.dialog.modActions()->InstallPackage(setup.packages.filePath(QStringLiteral("B.zip"))));
    }
    const std::string edit = Ships({"Scout\t12\t5", "Frigate\t25\t3", "Cruiser\t50\t2"});
    setup.install.writeFile(QStringLiteral("Tables/Ships.txt"), Bytes(edit));
    QVERIFY(window.Select({"Tables", "Ships.txt"}));
    QVERIFY(Run(window, "mergeMods"));
    QVERIFY2(window.dialog.statusText().contains(QStringLiteral("edited since the mods were installed")),
             qPrintable(window.dialog.statusText()));
    QCOMPARE(Cell(window, 3, 1), QStringLiteral("55"));  // B's value, not the edit's
    QVERIFY(Run(window, "save"));
    QCOMPARE(ReadFile(QString::fromStdString(setup.Store().BlobPath(ContentHash(edit)))), Bytes(edit));
    const Proceed proceed;
    QVERIFY(window.dialog.modActions()->Uninstall("merged Ships.txt"));
    QCOMPARE(ReadFile(setup.Loose()), Bytes(edit));
}

QTEST_MAIN(ModMergeWindowTest)
#include "mod_merge_window_test.moc"
