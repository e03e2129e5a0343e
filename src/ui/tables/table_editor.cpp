/*
 * Shows a table document as one grid per table, chosen in a selector, and sends every edit through
 * ApplyStep so that the document, the undo history and the views stay in step. Grids are made the
 * first time their table is shown. Each edit then notifies the grid's model, the mods panel and
 * any comparison with an original, whose marks are refreshed once edits pause. Besides per-table
 * undo, whole-document states are stacked: ApplyMerge puts the current document aside in
 * m_statesBefore, and an undo past a table's first step swaps documents through TakeState and
 * InstallState. Find, the row filter and "changes only" share the find bar and are applied per
 * grid by ApplyRowView.
 */
#include "ui/tables/table_editor.h"

#include "core/checks/problem_marks.h"
#include "core/tables/clipboard_cells.h"
#include "core/tables/table_document.h"
#include "core/tables/table_find.h"
#include "core/tables/typed_cell.h"
#include "core/text/text_codec.h"
#include "core/text/text_match.h"
#include "ui/editing/find_bar.h"
#include "ui/editing/message_boxes.h"
#include "ui/platform/counted_text.h"
#include "ui/tables/code_page_cell_delegate.h"
#include "ui/tables/grid_ctrl.h"
#include "ui/tables/mod_sides_panel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <set>
#include <string_view>
#include <vector>

namespace velquor {
namespace {

// Control ids for grids. A document's table n gets 2000 + n; a table only in the original gets
// 2000 + the table count + its index in TablesOnlyInOriginal. With 5 tables, the first
// original-only grid is 2005.
constexpr int kFirstGridId = 2000;
// A table's mark in the selector waits for the edits to pause: finding
// whether a long table still differs reads all of it.
constexpr int kMarkDelayMs = 300;

constexpr int kContextRows = 2;  // shown above a selected cell

}  // namespace

// The selector, find bar and mods panel are children of the window, not of the editor. The editor
// only connects their signals, and the panel stays hidden until SetModSides gives it sides.
CTableEditor::CTableEditor(QWidget* window, DocumentSaving saving)
    : QObject(window), m_window(window), m_saving(std::move(saving)) {
    m_selector = new CTableSelector(window);
    connect(m_selector, &CTableSelector::chosen, this, &CTableEditor::OnSelChangeTableCombo);

    m_findBar = new CFindBar(window);
    m_findBar->SetFilterShown(true);
    m_findBar->SetAllTablesShown(true);
    m_findBar->SetReplaceShown(true);
    connect(m_findBar, &CFindBar::replace, this, &CTableEditor::Replace);
    connect(m_findBar, &CFindBar::replaceAll, this, &CTableEditor::ReplaceAll);
    connect(m_findBar, &CFindBar::findNext, this, &CTableEditor::FindNext);
    connect(m_findBar, &CFindBar::findPrevious, this, &CTableEditor::FindPrevious);
    connect(m_findBar, &CFindBar::filterChanged, this, [this] {
        if (m_shownGrid) ApplyRowView(m_shownGrid, true);
        NotifyStateChanged();  // "Changes only" may have been switched
    });
    connect(m_findBar, &CFindBar::closed, this, &CTableEditor::OnFindBarClosed);

    m_modSidesPanel = new CModSidesPanel(window);
    m_modSidesPanel->hide();
    connect(m_modSidesPanel, &CModSidesPanel::take, this, &CTableEditor::TakeModValue);
    connect(m_modSidesPanel, &CModSidesPanel::nextConflict, this, &CTableEditor::GoToNextConflict);
    connect(m_modSidesPanel, &CModSidesPanel::closeRequested, this, &CTableEditor::ClearModSides);
    // Each change of selection or of the current cell in the shown grid refreshes the mods panel
    // through this signal.
    connect(this, &CTableEditor::selectionPlaceChanged, this, &CTableEditor::UpdateModSidesPanel);

    // Single shot and restarted by each edit in NotifyChanged, so the marks are recomputed once,
    // 300 ms after the last of a run of edits. The comparison may be gone by then, which is why
    // the lambda checks for it.
    m_markTimer = new QTimer(this);
    m_markTimer->setSingleShot(true);
    m_markTimer->setInterval(kMarkDelayMs);
    connect(m_markTimer, &QTimer::timeout, this, [this] {
        if (!m_comparison) return;
        m_comparison->UpdateMarks();
        m_selector->Mark(m_comparison.get());
        ShowStatus();
    });
    OfferActions();
}

void CTableEditor::OfferActions() {
    // shown allows copying even from a table only in the original, while editable excludes such
    // tables; revertable also needs a comparison.
    const auto shown = [this] { return m_shown && m_shownGrid; };
    // Edits go to tables of the document, not to a table only the original has.
    const auto editable = [this] { return ShownTable().has_value(); };
    const auto revertable = [this] { return m_comparison && ShownTable().has_value(); };
    Offer("save", {[this] { Save(); }});
    Offer("cut", {[this] { Cut(); }, editable});
    Offer("copy", {[this] { Copy(); }, shown});
    Offer("paste", {[this] { Paste(); }, editable});
    // In a cell being edited, undo and redo are the cell's own.
    Offer("undo",
          {[this] { Undo(); }, [this] { return (m_shown && m_shownGrid && m_shownGrid->CellEditor()) || CanUndo(); }});
    // Redo mirrors undo: it is enabled in an open cell editor, or when the table's history or a
    // later document state can redo.
    Offer("redo",
          {[this] { Redo(); }, [this] { return (m_shown && m_shownGrid && m_shownGrid->CellEditor()) || CanRedo(); }});
    Offer("find", {[this] { Find(); }, [this] { return m_shown; }});
    Offer("findNext", {[this] { FindNext(); }, [this] { return m_shown; }});
    Offer("findPrevious", {[this] { FindPrevious(); }, [this] { return m_shown; }});
    // Opens the find bar first, then moves focus to the replace field only while the editor is
    // visible.
    Offer("replace", {[this] {
                          Find();
                          if (m_shown) m_findBar->FocusReplace();
                      },
                      shown});
    Offer("revertSelection", {[this] { RevertCells(); }, revertable, {}, tr("Revert Cells to Original")});
    Offer("revertRows", {[this] { RevertRows(); }, revertable, {}, tr("Revert Rows to Original")});
    Offer("revertAll", {[this] { RevertTable(); }, revertable, {}, tr("Revert Table to Original")});
    Offer("filterRows", {[this] {
                             Find();
                             m_findBar->FocusFilter();
                         },
                         shown});
    // The third function reports the checked state, which ChangesOnly makes true only while the
    // bar is open and a comparison exists.
    Offer("changesOnly", {[this] { SetChangesOnly(!ChangesOnly()); }, [this] { return m_shown && m_comparison; },
                          [this] { return ChangesOnly(); }});
}

CTableEditor::~CTableEditor() {
    // m_shownGrid points at a grid owned by m_grids or m_originalGrids, so it is cleared before
    // they are destroyed.
    m_shownGrid = nullptr;
    m_originalGrids.clear();
    m_grids.clear();
}

bool CTableEditor::Open(DocumentFile file) {
    m_file = std::move(file);
    // Reports success whatever LoadTables finds.
    LoadTables(m_file.bytes);
    return true;
}

// Restores what was visible before: the find bar only if it was open, and the panel only while
// there are mod sides.
void CTableEditor::Show() {
    m_shown = true;
    m_selector->SetVisible(true);
    if (m_findBarOpen) m_findBar->show();
    if (m_modSides) m_modSidesPanel->show();
    if (m_shownGrid) m_shownGrid->show();
}

void CTableEditor::Hide() {
    m_shown = false;
    m_selector->SetVisible(false);
    m_findBar->hide();
    m_modSidesPanel->hide();
    if (m_shownGrid) m_shownGrid->hide();
}

void CTableEditor::CommitEdit() {
    if (m_shownGrid) m_shownGrid->CommitEdit();
}

bool CTableEditor::HasUnsavedEdits() const {
    // Unsaved when the document state differs from the saved one (after a merge, or after stepping
    // between states), or when the table history has edits since its saved mark.
    return m_grids.Document() && (m_stateId != m_savedStateId || m_history.HasUnsavedEdits());
}

void CTableEditor::DiscardEdits() {
    // Discarding marks the current state as saved rather than reloading it, so HasUnsavedEdits
    // becomes false while the edited document is still shown.
    if (CTableDocument* document = m_grids.Document()) document->MarkSaved();
    m_history.MarkSaved();
    m_savedStateId = m_stateId;
    NotifyStateChanged();
}

bool CTableEditor::Save() { return SaveTables(m_file.treePath); }

void CTableEditor::Place(const QRect& grids, QPoint selector, int labelRight, int labelTop) {
    m_gridRect = grids;
    m_selector->Place(selector, labelRight, labelTop);
    LayoutGrids();
}

void CTableEditor::LayoutGrids() {
    // The find bar takes the bottom of the grid area first, then the mods panel takes the right of
    // what remains. Every grid made so far, shown or not, gets that same rectangle, so switching
    // tables needs no new layout.
    QRect area = m_findBarOpen ? m_findBar->PlaceAtBottom(m_gridRect) : m_gridRect;
    if (m_modSides) area = m_modSidesPanel->PlaceAtRight(area);
    for (auto& entry : m_grids)
        if (entry.second) entry.second->setGeometry(area);
    for (auto& grid : m_originalGrids)
        if (grid) grid->setGeometry(area);
}

CGridCtrl* CTableEditor::MakeGrid(int controlId) {
    auto* grid = new CGridCtrl(controlId, m_window);
    // New grids start with the full grid area; FillGrid and OnSelChangeTableCombo then run
    // LayoutGrids to give them the reduced area.
    grid->setGeometry(m_gridRect);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& position) { OnGridContextMenu(grid, position); });
    return grid;
}

void CTableEditor::LoadTables(const std::string& text) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Everything tied to the previous document goes before reading: the comparison, the mod sides,
    // the stacked document states and the merge's save function. The state ids restart from 0.
    ClearOriginal();
    ClearModSides();
    m_statesBefore.clear();
    m_statesAfter.clear();
    m_stateId = m_savedStateId = 0;
    m_mergedState = false;
    m_mergedSave = {};
    m_selector->Clear();
    m_shownGrid = nullptr;
    m_hitGrid = nullptr;
    m_problemMarks.reset();
    m_grids.SetDocument(CTableDocument::Read(DecodeText(text)));
    const CTableDocument* document = m_grids.Document();
    m_history.Reset(document->TableCount());
    // Each table gets a named slot without a grid; FillGrid makes the grid on demand.
    for (std::size_t table = 0; table < document->TableCount(); ++table)
        m_grids.Add(QString::fromStdU16String(document->Name(table)), nullptr);
    // The filter is cleared so that the new document's first grid shows every row.
    m_findBar->SetFilterText({});
    m_selector->Fill(document, nullptr);
    // Shows the selector's current table, which makes its grid.
    OnSelChangeTableCombo();
    QApplication::restoreOverrideCursor();
    NotifyStateChanged();
}

std::optional<std::size_t> CTableEditor::ShownTable() const {
    const std::optional<CTableSelector::Entry> entry = m_selector->Current();
    // Gives nothing while hidden, or when the entry is a table only in the original, so the
    // editing and CSV actions refuse both cases.
    if (!m_shown || !entry || entry->onlyInOriginal) return std::nullopt;
    return entry->table;
}

bool CTableEditor::ShowTable(std::size_t table) { return m_selector->Choose(table); }

std::u16string CTableEditor::ShownTableName() const {
    const std::optional<std::size_t> table = ShownTable();
    return table && m_grids.Document() ? m_grids.Document()->Name(*table) : std::u16string();
}

bool CTableEditor::ShowTableNamed(const std::u16string& name) {
    const CTableDocument* document = m_grids.Document();
    // When names repeat, the first table with that exact name wins.
    for (std::size_t table = 0; document && table < document->TableCount(); ++table)
        if (document->Name(table) == name) return ShowTable(table);
    return false;
}

void CTableEditor::FillGrid(std::size_t table) {
    // A grid that was made before is reused, but SetTable gives it a new model. The comparison,
    // mod sides and problem marks are therefore handed over again, and the stored row-view key is
    // reset.
    if (!m_grids.Document() || table >= m_grids.size()) return;
    if (!m_grids.Grid(table)) {
        m_grids.SetGrid(table, std::unique_ptr<CGridCtrl>(MakeGrid(kFirstGridId + int(table))));
        LayoutGrids();
    }
    CGridCtrl* grid = m_grids.Grid(table);
    grid->SetTable(m_grids.Document(), table,
                   [this](std::size_t t, const std::vector<CellChange>& changes) { return ApplyStep(t, changes); });
    grid->setProperty("velquorRowView", QVariant());  // the new model shows every row
    if (m_comparison) grid->tableModel()->SetComparison(m_comparison->Table(table));
    if (m_modSides) grid->tableModel()->SetModSides(m_modSides.get());
    grid->tableModel()->SetProblemMarks(m_problemMarks);
    // The model is new, and so is its selection model.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, grid] {
        if (grid == m_shownGrid) emit selectionPlaceChanged();
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, grid] {
        if (grid == m_shownGrid) emit selectionPlaceChanged();
    });
}

void CTableEditor::SetProblemMarks(std::shared_ptr<const CProblemMarks> marks) {
    m_problemMarks = std::move(marks);
    // Grids not made yet pick the marks up in FillGrid.
    for (auto& entry : m_grids)
        if (entry.second) entry.second->tableModel()->SetProblemMarks(m_problemMarks);
}

QString CTableEditor::SelectionPlace() const {
    const std::optional<std::size_t> table = ShownTable();
    if (!table || !m_shownGrid || !m_shownGrid->tableModel()) return {};
    const CTableModel* model = m_shownGrid->tableModel();
    const QString name = QString::fromStdU16String(m_grids.Document()->Name(*table));
    // The rows selected (a few thousand at most are looked at), else the current cell's.
    constexpr int kRowsLookedAt = 5000;
    std::size_t first = 0, last = 0;
    int looked = 0;
    for (const QItemSelectionRange& range : m_shownGrid->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom() && looked < kRowsLookedAt; ++row, ++looked) {
            const std::size_t line = model->LineOf(model->TableRow(row));
            if (line == 0) continue;
            first = first == 0 ? line : std::min(first, line);
            last = std::max(last, line);
        }
    }
    const QModelIndex current = m_shownGrid->currentIndex();
    // A selection on a single line, or no selection, falls through to the current cell.
    if (first != last) return tr("%1: lines %2 to %3").arg(name).arg(first).arg(last);
    if (!current.isValid()) return name;
    // Grid columns count from 0 to the right of the row headings, while table columns count the
    // heading column as 0, hence the + 1.
    const std::size_t row = model->TableRow(current.row()), column = std::size_t(current.column()) + 1;
    // An empty heading is shown as its kind and index, for example "row 4" or "column 2".
    const auto heading = [](const QString& text, const char* stand, std::size_t index) {
        return text.isEmpty() ? QStringLiteral("%1 %2").arg(QLatin1String(stand)).arg(index) : text;
    };
    return tr("%1: %2 \u00B7 %3, line %4")
        .arg(name, heading(model->Cell(row, 0), "row", row), heading(model->Cell(0, column), "column", column))
        .arg(model->LineOf(row));
}

void CTableEditor::OnSelChangeTableCombo() {
    const std::optional<CTableSelector::Entry> entry = m_selector->Current();
    if (!entry) return;
    CGridCtrl* grid = nullptr;
    // Tables only in the original are shown from the comparison's original document. Their grids
    // sit at the table's position in TablesOnlyInOriginal and are kept until ClearOriginal.
    if (entry->onlyInOriginal) {
        if (!m_comparison) return;
        const std::vector<std::size_t>& onlyInOriginal = m_comparison->TablesOnlyInOriginal();
        const auto at = std::find(onlyInOriginal.begin(), onlyInOriginal.end(), entry->table);
        if (at == onlyInOriginal.end()) return;
        const std::size_t index = std::size_t(at - onlyInOriginal.begin());
        std::unique_ptr<CGridCtrl>& made = m_originalGrids[index];
        if (!made) {
            made.reset(MakeGrid(kFirstGridId + int(m_grids.size() + index)));
            made->SetTable(&m_comparison->Original(), entry->table);
            made->tableModel()->SetOnlyInOriginal(true);
            LayoutGrids();
        }
        grid = made.get();
    } else {
        if (!m_grids.Grid(entry->table)) FillGrid(entry->table);
        grid = m_grids.Grid(entry->table);
    }
    if (!grid) return;
    // The edit in the grid being left is committed before the grid is hidden, so a half-typed
    // value is not lost.
    if (m_shownGrid && m_shownGrid != grid) {
        m_shownGrid->CommitEdit();
        m_shownGrid->hide();
    }
    // Columns are sized once, the first time a grid is shown.
    if (!grid->IsSized()) grid->AutoSizeColumns();
    m_shownGrid = grid;
    // With force false, the stored key skips the filtering again when the view settings have not
    // changed since the grid was last shown.
    ApplyRowView(grid, false);
    ShowStatus();
    emit selectionPlaceChanged();
    // A grid chosen while the editor is hidden waits for Show.
    if (m_shown) m_shownGrid->show();
    NotifyStateChanged();
}

bool CTableEditor::SaveTables(const std::string& treePath) {
    CTableDocument* document = m_grids.Document();
    if (!document) return false;
    // An open cell edit is committed first so that it is in the saved bytes. A document that
    // cannot be written gives a reason, which the saving callbacks report.
    if (m_shownGrid) m_shownGrid->CommitEdit();
    std::string bytes, reason;
    if (!document->SaveBytes(bytes, reason)) {
        m_saving.refuse(treePath, QString::fromStdString(reason));
        return false;
    }
    if (m_mergedState && m_mergedSave) {
        // A merge goes into the data folder as the mods' files do, keeping what it replaces.
        if (!m_mergedSave(bytes)) return false;
        // Once the merge is written, later saves of this state go through the normal writer.
        m_mergedState = false;
    } else if (!m_saving.write({treePath, bytes, m_file.bytes, HasUnsavedEdits()})) {
        return false;
    }
    document->MarkSaved();
    m_history.MarkSaved();
    m_savedStateId = m_stateId;
    // The saved bytes become the file's bytes, which the next save is given as the previous file
    // bytes.
    m_file.bytes = std::move(bytes);
    // The summary's conflict wording depends on m_mergedState, which may just have been cleared.
    m_modSidesPanel->SetSummary(ModSidesSummary());
    NotifyStateChanged();
    return true;
}

bool CTableEditor::SelectCell(std::size_t table, std::size_t row, std::size_t column) {
    const CTableDocument* document = m_grids.Document();
    // Returns false for a cell outside the table, for a table that cannot be shown, or for a row
    // the filter hides even after the filter is cleared. It returns true for a table without data
    // cells.
    if (!document || row >= document->RowCount(table) || column >= document->ColumnCount(table)) return false;
    if (m_shownGrid) m_shownGrid->CommitEdit();
    if (!ShowTable(table)) return false;
    CGridCtrl* grid = m_grids.Grid(table);
    if (!grid || grid != m_shownGrid) return false;
    // Headings are the grid's header sections, so the cells below and beside
    // them are counted from 0; rows as the filter and the sort show them.
    int gridRow = 0;
    if (row > 0) {
        gridRow = grid->tableModel()->ModelRow(row);
        if (gridRow < 0) {
            // A row the filter hides: the filter goes, so that the cell can be shown.
            m_findBar->SetFilterText({});
            m_findBar->SetChangesOnly(false);
            ApplyRowView(grid, true);
            gridRow = grid->tableModel()->ModelRow(row);
        }
        if (gridRow < 0) return false;
    }
    // Column 0 is the row heading, so it uses grid column 0 and then selects the whole row.
    const int gridColumn = column > 0 ? int(column - 1) : 0;
    const QModelIndex cell = grid->model()->index(gridRow, gridColumn);
    if (!cell.isValid()) return true;  // a heading of a table without data cells
    grid->setCurrentIndex(cell);
    if (row == 0) grid->selectColumn(gridColumn);
    else if (column == 0) grid->selectRow(gridRow);
    // Near the top, a few rows of context above it: the lower part of the
    // grid is where other windows (the search's) tend to cover it.
    grid->scrollTo(cell, QAbstractItemView::PositionAtTop);
    // Scrolling the cell to the top and then up by kContextRows leaves rows above it. The final
    // scrollTo only moves the grid if that step pushed the cell out of view.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() - kContextRows);
    grid->scrollTo(cell);
    grid->setFocus();
    return true;
}

// ---- Edits and their history

bool CTableEditor::ApplyStep(std::size_t table, const std::vector<CellChange>& changes) {
    // Each edit passes here: cells typed, pasted, cut, imported, replaced, reverted or taken from
    // a mod. The step is checked, recorded in the history, then announced to the views.
    CTableDocument* document = m_grids.Document();
    if (!document) return false;
    // An 8-bit document takes only what its code page holds: a paste with a
    // character it lacks changes nothing, rather than a Save failing later.
    if (!document->WasUtf16())
        for (const CellChange& change : changes) {
            std::string bytes;
            char16_t unfit = 0;
            // unfit receives a character the code page lacks, which is named in the message.
            if (EncodeCodePage(change.text, bytes, &unfit)) continue;
            ShowMessageBox(m_window, tr("Nothing was changed in row %1, column %2 of %3. %4")
                                         .arg(QString::fromStdU16String(document->Cell(table, change.row, 0)),
                                              QString::fromStdU16String(document->Cell(table, 0, change.column)),
                                              QString::fromStdU16String(document->Name(table)),
                                              CCodePageCellDelegate::RefusalText(unfit)));
            // One unfit cell refuses the whole step, so a paste is never half applied.
            return false;
        }
    std::vector<CellChange> changed;
    // changed receives the cells the history reports as changed. When it is empty, NotifyChanged
    // does nothing.
    if (!m_history.Apply(*document, table, changes, &changed)) return false;
    // A new edit drops the document an undone merge left for redo, as it drops undone steps.
    if (!changed.empty()) m_statesAfter.clear();
    NotifyChanged(table, changed);
    return true;
}

bool CTableEditor::SetCells(std::size_t table, const std::vector<CellChange>& changes) {
    if (m_shownGrid) m_shownGrid->CommitEdit();
    // Texts are normalised with TypedCellText before they are applied. Grids that are already
    // sized widen their columns for the new values; unsized grids size themselves when first
    // shown.
    std::vector<CellChange> typed = changes;
    for (CellChange& change : typed) change.text = TypedCellText(change.text);
    if (!ApplyStep(table, typed)) return false;
    // Values longer than their column would show cut short.
    if (CGridCtrl* grid = m_grids.Grid(table); grid && grid->IsSized())
        for (const CellChange& change : typed)
            grid->WidenColumnToShow(change.column, QString::fromStdU16String(change.text));
    return true;
}

void CTableEditor::NotifyChanged(std::size_t table, const std::vector<CellChange>& changed) {
    // Headings are row 0 and column 0. Editing one pairs rows or columns with the original again,
    // so the table's comparison is handed to the model anew.
    if (changed.empty()) return;
    CGridCtrl* grid = m_grids.Grid(table);
    if (grid) grid->tableModel()->CellsChanged(changed);
    UpdateModSidesPanel();
    if (m_comparison) {
        // Headings pair the rows and columns with the original's.
        const bool headings = std::any_of(changed.begin(), changed.end(),
                                          [](const CellChange& c) { return c.row == 0 || c.column == 0; });
        m_comparison->NoteEdited(table, headings);
        if (headings && grid) grid->tableModel()->SetComparison(m_comparison->Table(table));
        m_markTimer->start();
    }
    NotifyStateChanged();
}

void CTableEditor::SelectChanged(const std::vector<CellChange>& changed) {
    // Selects the bounding block of the changed data cells that are shown; heading cells and rows
    // hidden by the filter are skipped. For example, changes shown at grid rows 2 and 4 in table
    // columns 2 and 4 select grid rows 2 to 4, columns 1 to 3. Nothing is selected when no cell
    // remains.
    if (!m_shownGrid || changed.empty()) return;
    const CTableModel* model = m_shownGrid->tableModel();
    CGridCtrl::Block block{INT_MAX, INT_MAX, -1, -1};
    for (const CellChange& cell : changed) {
        const int row = model->ModelRow(cell.row);
        if (row < 0 || cell.column == 0) continue;
        const int column = int(cell.column) - 1;
        block = {std::min(block.top, row), std::min(block.left, column), std::max(block.bottom, row),
                 std::max(block.right, column)};
    }
    if (block.bottom >= 0) m_shownGrid->SelectBlock(block);
}

// Past the shown table's own steps, undo and redo go to the document a merge put aside.
bool CTableEditor::CanUndo() const {
    // Only a document table can undo. m_statesBefore is shared by all tables, so any table can
    // step back past a merge.
    const std::optional<std::size_t> table = ShownTable();
    return table && (m_history.CanUndo(*table) || !m_statesBefore.empty());
}

bool CTableEditor::CanRedo() const {
    const std::optional<std::size_t> table = ShownTable();
    return table && (m_history.CanRedo(*table) || !m_statesAfter.empty());
}

void CTableEditor::Undo() { StepHistory(false); }

void CTableEditor::Redo() { StepHistory(true); }

void CTableEditor::StepHistory(bool forward) {
    // An open line editor takes undo and redo for itself, and the table history is left untouched.
    if (!m_shownGrid) return;
    if (auto* line = qobject_cast<QLineEdit*>(m_shownGrid->CellEditor())) {
        if (forward) line->redo();
        else line->undo();
        return;
    }
    const std::optional<std::size_t> table = ShownTable();
    CTableDocument* document = m_grids.Document();
    if (!table || !document) return;
    // When the shown table has no step left, the whole-document state is swapped instead; other
    // tables' steps are not looked at.
    if (!(forward ? m_history.CanRedo(*table) : m_history.CanUndo(*table))) {
        StepState(forward);
        return;
    }
    const std::vector<CellChange> changed =
        forward ? m_history.Redo(*document, *table) : m_history.Undo(*document, *table);
    NotifyChanged(*table, changed);
    // The changed cells are selected so that the user sees what was undone or redone.
    SelectChanged(changed);
}

// ---- The clipboard

void CTableEditor::Copy() {
    if (!m_shownGrid) return;
    if (auto* line = qobject_cast<QLineEdit*>(m_shownGrid->CellEditor())) {
        line->copy();
        return;
    }
    const CellBlock cells = m_shownGrid->SelectedCells();
    if (cells.empty()) return;
    QApplication::clipboard()->setText(QString::fromStdU16String(FormatClipboardCells(cells)));
}

void CTableEditor::Cut() {
    if (!m_shownGrid) return;
    if (auto* line = qobject_cast<QLineEdit*>(m_shownGrid->CellEditor())) {
        line->cut();
        return;
    }
    // Copies, then clears the selection as one step. A table only in the original is copied but
    // not cleared.
    Copy();
    if (const std::optional<std::size_t> table = ShownTable()) ApplyStep(*table, m_shownGrid->ClearSelectionChanges());
}

void CTableEditor::Paste() {
    if (!m_shownGrid) return;
    if (auto* line = qobject_cast<QLineEdit*>(m_shownGrid->CellEditor())) {
        line->paste();
        return;
    }
    const std::optional<std::size_t> table = ShownTable();
    if (!table) return;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    CGridCtrl::Block pasted;
    const std::vector<CellChange> changes =
        m_shownGrid->PasteChanges(ParseClipboardCells(text.toStdU16String()), &pasted);
    if (changes.empty()) return;
    // The pasted block is selected only when the step was applied; a refused paste keeps the old
    // selection.
    if (ApplyStep(*table, changes)) m_shownGrid->SelectBlock(pasted);
}

// ---- Find and the row filter

void CTableEditor::Find() {
    // Opening the bar shrinks the grids, and the row view is applied again because the filter text
    // now counts.
    m_findBarOpen = true;
    LayoutGrids();
    if (m_shown) m_findBar->FocusFind();
    if (m_shownGrid) ApplyRowView(m_shownGrid, false);
}

void CTableEditor::FindNext() { DoFind(false); }

void CTableEditor::FindPrevious() { DoFind(true); }

void CTableEditor::OnFindBarClosed() {
    // With the bar closed, ApplyRowView ignores both the filter text and "changes only", so the
    // stored key differs and the grid shows every row again.
    m_findBarOpen = false;
    LayoutGrids();
    if (m_shownGrid) {
        ApplyRowView(m_shownGrid, false);
        m_shownGrid->setFocus();
    }
    NotifyStateChanged();  // "Changes only" ends with the bar
}

void CTableEditor::DoFind(bool backward) {
    if (!m_findBarOpen) Find();
    const QString text = m_findBar->FindText();
    CGridCtrl* grid = m_shownGrid;
    // An empty search text, or no grid, only moves focus to the find field.
    if (text.isEmpty() || !grid) {
        if (m_shown) m_findBar->FocusFind();
        return;
    }
    grid->CommitEdit();
    const CTableModel* model = grid->tableModel();
    const std::vector<std::size_t> rows = grid->ShownRows();
    const CTextMatcher matcher(text.toStdU16String(), m_findBar->MatchCase());
    std::optional<ShownCell> from;
    const QModelIndex current = grid->currentIndex();
    if (current.isValid()) {
        // from is in shown rows and table columns, where column 0 is the row heading.
        from = ShownCell{std::size_t(current.row()), std::size_t(current.column()) + 1};
        // A row heading found last left the row's first cell current: go on from the heading.
        if (m_hitGrid == grid && m_hitColumn == 0 && current.column() == 0 &&
            model->ModelRow(m_hitRow) == current.row())
            from->column = 0;
    }
    const std::optional<ShownCell> hit = FindCell(*model->document(), model->table(), rows, from, backward, matcher);
    const std::size_t columns = model->document()->ColumnCount(model->table());
    // Positions are compared as shown row × columns + column. With 5 columns, starting from (2, 3)
    // gives 13; a forward hit at (1, 1) gives 6, which is at most 13, so the search wrapped. A hit
    // on the starting cell itself also counts as wrapped.
    const std::size_t at = hit ? hit->shownRow * columns + hit->column : 0;
    const std::size_t start = from ? from->shownRow * columns + from->column : (backward ? 0 : rows.size() * columns);
    const bool wrapped = hit && from && (backward ? at >= start : at <= start);
    // Past the end of the table shown, the other tables come before the wrap round.
    if ((!hit || wrapped) && m_findBar->AllTables() && FindInOtherTables(backward, matcher)) return;
    if (!hit) {
        m_hitGrid = nullptr;
        m_findBar->SetStatus(tr("\"%1\" was not found").arg(text));
        return;
    }
    const int row = int(hit->shownRow);
    const int lastColumn = std::max(0, model->columnCount() - 1);
    // A heading hit selects the whole row and leaves its first cell current, which is why the next
    // search restarts from the heading.
    if (hit->column == 0) grid->SelectBlock({row, 0, row, lastColumn});
    else grid->SelectBlock({row, int(hit->column) - 1, row, int(hit->column) - 1});
    m_hitGrid = grid;
    // The hit is kept as a table row so that it survives filtering again; Replace checks it
    // through OnLastHit.
    m_hitRow = model->TableRow(row);
    m_hitColumn = hit->column;
    if (wrapped) m_findBar->SetStatus(backward ? tr("Continued from the bottom") : tr("Continued from the top"));
    else m_findBar->SetStatus(hit->column == 0 ? tr("Found in the row heading") : QString());
}

bool CTableEditor::FindInOtherTables(bool backward, const CTextMatcher& matcher) {
    const CTableDocument* document = m_grids.Document();
    const std::optional<std::size_t> shown = ShownTable();
    if (!document || !shown) return false;
    const std::size_t count = document->TableCount();
    // Visits each other table once, in order with wraparound, searching all of its rows from the
    // start (or from the end when backward). The shown table is not searched here: the caller's
    // own wrap covers it.
    for (std::size_t step = 1; step < count; ++step) {
        const std::size_t table = backward ? (*shown + count - step) % count : (*shown + step) % count;
        // The default matcher gives every row, because the filter does not apply to tables that
        // are not shown.
        const std::vector<std::size_t> rows = RowsContaining(*document, table, CTextMatcher());
        const std::optional<ShownCell> hit = FindCell(*document, table, rows, std::nullopt, backward, matcher);
        // The focus stays where it was (the find field, for the next Enter).
        QWidget* focus = QApplication::focusWidget();
        // SelectCell switches tables and may clear the filter. A hit it cannot select moves the
        // search on to the next table.
        const bool selected = hit && SelectCell(table, rows[hit->shownRow], hit->column);
        if (focus) focus->setFocus();
        if (!selected) continue;
        m_hitGrid = m_shownGrid;
        m_hitRow = rows[hit->shownRow];
        m_hitColumn = hit->column;
        m_findBar->SetStatus(tr("Found in the table %1").arg(QString::fromStdU16String(document->Name(table))));
        return true;
    }
    return false;
}

// The last hit, while its cell is still the current one.
bool CTableEditor::OnLastHit() const {
    CGridCtrl* grid = m_shownGrid;
    if (!grid || m_hitGrid != grid) return false;
    const QModelIndex current = grid->currentIndex();
    // Compared in grid terms: a heading hit sits in grid column 0, and data column n sits in grid
    // column n − 1.
    return current.isValid() && grid->tableModel()->ModelRow(m_hitRow) == current.row() &&
           current.column() == (m_hitColumn == 0 ? 0 : int(m_hitColumn) - 1);
}

void CTableEditor::Replace() {
    if (!m_shownGrid || m_findBar->FindText().isEmpty()) return;
    m_shownGrid->CommitEdit();
    const CTextMatcher matcher(m_findBar->FindText().toStdU16String(), m_findBar->MatchCase());
    const std::optional<std::size_t> table = ShownTable();
    // Replaces only in the last hit, and only if that cell is still current and still matches;
    // then it finds the next one. Otherwise it only finds, so the first press just selects a
    // match.
    if (table && OnLastHit()) {
        const std::u16string cell = m_grids.Document()->Cell(*table, m_hitRow, m_hitColumn);
        if (matcher.Matches(cell) &&
            !SetCells(*table,
                      {{m_hitRow, m_hitColumn, matcher.ReplaceAll(cell, m_findBar->ReplaceText().toStdU16String())}}))
            return;
    }
    DoFind(false);
}

void CTableEditor::ReplaceAll() {
    const CTableDocument* document = m_grids.Document();
    const std::optional<std::size_t> shown = ShownTable();
    const QString text = m_findBar->FindText();
    if (!document || !shown || text.isEmpty()) return;
    m_shownGrid->CommitEdit();
    const CTextMatcher matcher(text.toStdU16String(), m_findBar->MatchCase());
    const std::u16string replacement = m_findBar->ReplaceText().toStdU16String();
    std::size_t cells = 0, tables = 0;
    // With all tables searched, each table that has matches is an undo step of its own. The first
    // refused table stops the rest, and the counts cover only the tables that were applied.
    for (std::size_t table = 0; table < document->TableCount(); ++table) {
        if (table != *shown && !m_findBar->AllTables()) continue;
        // The rows shown in the table shown; every row in the others.
        const std::vector<std::size_t> rows =
            table == *shown ? m_shownGrid->ShownRows() : RowsContaining(*document, table, CTextMatcher());
        const std::vector<CellChange> changes = ReplaceInRows(*document, table, rows, matcher, replacement);
        if (changes.empty()) continue;
        if (!SetCells(table, changes)) break;  // refused, and said why
        cells += changes.size();
        ++tables;
    }
    // A single table with matches gets the short message; two or more get the table count as well.
    m_findBar->SetStatus(cells == 0    ? tr("\"%1\" was not found").arg(text)
                         : tables == 1 ? tr("Replaced in %1 cell(s)").arg(cells)
                                       : tr("Replaced in %1 cell(s) of %2 tables").arg(cells).arg(tables));
}

void CTableEditor::SetRowFilter(const QString& text) {
    m_findBar->SetFilterText(text);
    if (!m_findBarOpen) Find();
    // Forced, so the rows are computed again even when the key has not changed.
    if (m_shownGrid) ApplyRowView(m_shownGrid, true);
}

void CTableEditor::SetChangesOnly(bool on) {
    m_findBar->SetChangesOnly(on);
    if (!m_findBarOpen) Find();
    if (m_shownGrid) ApplyRowView(m_shownGrid, true);
    NotifyStateChanged();
}

bool CTableEditor::ChangesOnly() const { return m_findBarOpen && m_comparison && m_findBar->ChangesOnly(); }

void CTableEditor::ApplyRowView(CGridCtrl* grid, bool force) {
    if (!grid || !grid->tableModel()) return;
    const QString text = m_findBarOpen ? m_findBar->FilterText() : QString();
    const bool matchCase = m_findBar->MatchCase();
    const bool changesOnly = ChangesOnly();
    // The key joins the filter text, the match case and "changes only", for example "sword|1|0". A
    // grid whose stored key matches is left alone unless forced; forcing computes the rows again
    // after edits.
    const QString key = QStringLiteral("%1|%2|%3").arg(text).arg(matchCase).arg(changesOnly);
    const QVariant applied = grid->property("velquorRowView");
    if (!force && applied.isValid() && applied.toString() == key) return;
    grid->setProperty("velquorRowView", key);
    // With neither filter, the row filter is cleared only if a view was applied before. A new grid
    // has no key and already shows every row.
    if (text.isEmpty() && !changesOnly) {
        if (applied.isValid()) grid->SetRowFilter(std::nullopt);
        if (grid == m_shownGrid) ShowStatus();
        return;
    }
    const CTableModel* model = grid->tableModel();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::size_t> rows =
        RowsContaining(*model->document(), model->table(), CTextMatcher(text.toStdU16String(), matchCase));
    // "Changes only" applies only to grids of the editor's document. A grid of a table only in the
    // original keeps just the text filter.
    if (changesOnly && model->document() == m_grids.Document()) {
        std::erase_if(rows, [&](std::size_t row) { return !m_comparison->RowDiffers(model->table(), row); });
    }
    grid->SetRowFilter(std::move(rows));
    QApplication::restoreOverrideCursor();
    if (grid == m_shownGrid) ShowStatus();
}

// ---- The comparison with the original

bool CTableEditor::SetOriginal(std::string originalBytes) {
    // The old comparison is cleared first, so when the bytes are not table text the method returns
    // false with no comparison at all.
    ClearOriginal();
    const CTableDocument* document = m_grids.Document();
    TextContent content = DecodeText(std::move(originalBytes));
    if (!document || !IsTableText(content)) return false;
    m_comparison = std::make_unique<CDocumentComparison>(CTableDocument::Read(std::move(content)), *document);
    // One slot per table only in the original; their grids are made when first shown.
    m_originalGrids.resize(m_comparison->TablesOnlyInOriginal().size());
    for (std::size_t table = 0; table < m_grids.size(); ++table)
        if (CGridCtrl* grid = m_grids.Grid(table)) grid->tableModel()->SetComparison(m_comparison->Table(table));
    // Comparing opens the find bar so that its status and the "changes only" box are visible.
    m_findBar->SetChangesOnlyShown(true);
    m_findBarOpen = true;
    if (m_shown) m_findBar->show();
    LayoutGrids();
    m_selector->Fill(document, m_comparison.get());
    ShowStatus();
    NotifyStateChanged();
    return true;
}

void CTableEditor::ClearOriginal() {
    if (!m_comparison) return;
    const std::optional<CTableSelector::Entry> entry = m_selector->Current();
    const bool showingOriginalOnly = entry && entry->onlyInOriginal;
    for (auto& grid : m_grids)
        if (grid.second) grid.second->tableModel()->SetComparison(nullptr);
    // A grid of a table only in the original is about to be destroyed, so it is hidden and unset
    // first. The selector then chooses a table again after it is refilled.
    if (showingOriginalOnly && m_shownGrid) {
        m_shownGrid->hide();
        m_shownGrid = nullptr;
    }
    m_hitGrid = nullptr;
    m_originalGrids.clear();
    // Stops a pending mark update; the timer's lambda also checks for a comparison.
    m_markTimer->stop();
    m_comparison.reset();
    m_findBar->SetChangesOnly(false);
    m_findBar->SetChangesOnlyShown(false);
    m_findBar->SetStatus({});
    m_selector->Fill(m_grids.Document(), nullptr);
    if (showingOriginalOnly) OnSelChangeTableCombo();
    else if (m_shownGrid) ApplyRowView(m_shownGrid, false);
    NotifyStateChanged();
}

void CTableEditor::ShowStatus() {
    const std::optional<CTableSelector::Entry> entry = m_selector->Current();
    if (!entry) return;
    QStringList lines;
    if (m_comparison) lines << ComparisonSummary(*entry);
    if (m_shownGrid && m_shownGrid->tableModel() && !m_shownGrid->tableModel()->ShowsAllRows()) {
        const std::size_t rows = m_shownGrid->RowCount();
        // The total leaves out the heading row: a grid of 101 rows reports 100.
        lines << tr("%1 of %2 rows shown.").arg(m_shownGrid->ShownRows().size()).arg(rows > 0 ? rows - 1 : 0);
    }
    m_findBar->SetStatus(lines.join(QLatin1Char(' ')));
}

QString CTableEditor::ComparisonSummary(const CTableSelector::Entry& entry) const {
    // The checks run in order: table only in the original, no comparison table, table not in the
    // original, then counts. A table with only changed cells gets the general sentence.
    if (entry.onlyInOriginal) return tr("This table is only in the original.");
    if (!m_comparison->Table(entry.table)) return {};
    if (!m_comparison->InOriginal(entry.table)) return tr("This table is not in the original.");
    const TableChangeCounts counts = m_comparison->Count(entry.table);
    QStringList parts;
    if (counts.rowsAdded) parts << CountedText(counts.rowsAdded, "row added", "rows added");
    if (counts.rowsRemoved) parts << CountedText(counts.rowsRemoved, "row removed", "rows removed");
    if (counts.columnsAdded) parts << CountedText(counts.columnsAdded, "column added", "columns added");
    if (counts.columnsRemoved) parts << CountedText(counts.columnsRemoved, "column removed", "columns removed");
    if (!m_comparison->Differs(entry.table) && parts.isEmpty()) return tr("This table is as in the original.");
    if (parts.isEmpty()) return tr("Cells of this table differ from the original.");
    return tr("This table differs from the original: %1.").arg(parts.join(QStringLiteral(", ")));
}

void CTableEditor::RevertCellsOf(const std::vector<CellPosition>& cells) {
    const std::optional<std::size_t> table = ShownTable();
    if (!table || !m_comparison || !m_comparison->Table(*table)) return;
    if (!m_comparison->InOriginal(*table)) {
        m_findBar->SetStatus(tr("This table is not in the original: there is nothing to revert to."));
        return;
    }
    // Revert gives the changes that restore the original's values, and says whether cells in rows
    // or columns the original lacks were kept.
    const RevertEdits edits = m_comparison->Revert(*table, cells);
    ApplyStep(*table, edits.changes);
    SelectChanged(edits.changes);
    if (edits.keptAddedCells) m_findBar->SetStatus(tr("Rows and columns the original lacks stay as they are."));
}

void CTableEditor::RevertCells() {
    if (!m_shownGrid || !ShownTable()) return;
    m_shownGrid->CommitEdit();
    std::vector<CellPosition> cells;
    // Only the positions of the changes are used here, to list the selected cells.
    for (const CellChange& cell : m_shownGrid->ClearSelectionChanges()) cells.emplace_back(cell.row, cell.column);
    RevertCellsOf(cells);
}

void CTableEditor::RevertRows() {
    if (!m_shownGrid || !ShownTable()) return;
    m_shownGrid->CommitEdit();
    std::set<std::size_t> rows;
    for (const CellChange& cell : m_shownGrid->ClearSelectionChanges()) rows.insert(cell.row);
    const std::size_t columns = m_shownGrid->ColumnCount();
    std::vector<CellPosition> cells;
    // Every data column of each row with a selected cell, from column 1, so row headings are not
    // reverted.
    for (std::size_t row : rows)
        for (std::size_t column = 1; column < columns; ++column) cells.emplace_back(row, column);
    RevertCellsOf(cells);
}

void CTableEditor::RevertTable() {
    if (!m_shownGrid || !ShownTable()) return;
    m_shownGrid->CommitEdit();
    std::vector<CellPosition> cells;
    // Every data cell, with rows and columns from 1; the headings stay as they are.
    for (std::size_t row = 1; row < m_shownGrid->RowCount(); ++row)
        for (std::size_t column = 1; column < m_shownGrid->ColumnCount(); ++column) cells.emplace_back(row, column);
    RevertCellsOf(cells);
}

// The window's actions on the grid, as they stand for it; nothing in an editor without a window.
void CTableEditor::OnGridContextMenu(CGridCtrl* grid, const QPoint& position) {
    NotifyStateChanged();  // the actions ask again
    QMenu menu(grid);
    for (const char* name :
         {"undo", "redo", "", "cut", "copy", "paste", "", "find", "", "revertSelection", "revertRows", "revertAll"}) {
        // Empty names mark separators. The revert entries appear only while comparing with a
        // document table shown.
        if (!*name) {
            menu.addSeparator();
        } else if (QAction* action = WindowAction(name)) {
            const bool revert = std::string_view(name).starts_with("revert");
            if (!revert || (IsComparing() && ShownTable())) menu.addAction(action);
        }
    }
    // An empty menu is not shown.
    if (!menu.actions().isEmpty()) menu.exec(grid->viewport()->mapToGlobal(position));
}

// ---- Installed mods' copies, and their merge

void CTableEditor::SetModSides(std::shared_ptr<const CModCellSides> sides) {
    // Clearing sides that are already clear changes nothing.
    if (!sides && !m_modSides) return;
    // The grids read the sides they were given until they are given others.
    const std::shared_ptr<const CModCellSides> old = std::move(m_modSides);
    m_modSides = std::move(sides);
    // The models get a raw pointer, so old is held until every grid made so far has switched.
    for (auto& entry : m_grids)
        if (entry.second) entry.second->tableModel()->SetModSides(m_modSides.get());
    m_modSidesPanel->SetSummary(ModSidesSummary());
    // The panel shows only when there are sides and the editor is shown.
    m_modSidesPanel->setVisible(m_modSides && m_shown);
    LayoutGrids();
    UpdateModSidesPanel();
    NotifyStateChanged();
}

QString CTableEditor::ModSidesSummary() const {
    if (!m_modSides) return {};
    QStringList names;
    for (const std::string& name : m_modSides->SideNames()) names << QString::fromStdString(name);
    QString text = tr("Mods, in install order: %1.").arg(names.join(QStringLiteral(", ")));
    const std::size_t cells = m_modSides->CellConflicts(), others = m_modSides->OtherConflicts();
    // For example, two mods whose three cells conflict give "Mods, in install order: A, B. 3 cells
    // are in conflict." After a merge, the conflict sentence says that the later mod's value is
    // held.
    if (cells == 0 && others == 0) return text + QLatin1Char(' ') + tr("They change no cell in different ways.");
    if (cells > 0)
        text += QLatin1Char(' ') + CountedText(cells, "cell is", "cells are") + tr(" in conflict") +
                (m_mergedState ? tr(": each holds the later mod's value until you take one.") : QStringLiteral("."));
    if (others > 0)
        text += QLatin1Char(' ') + tr("%1 in rows, row order or lines: a merge keeps the later mod's version.")
                                       .arg(CountedText(others, "other conflict", "other conflicts"));
    return text;
}

void CTableEditor::UpdateModSidesPanel() {
    if (!m_modSides) return;
    const std::optional<std::size_t> table = ShownTable();
    const QModelIndex current = m_shownGrid ? m_shownGrid->currentIndex() : QModelIndex();
    // Without a current cell in a document table, the panel is told there is no cell, but still
    // gets the mod names.
    if (!table || !current.isValid() || !m_shownGrid->tableModel()) {
        m_modSidesPanel->ShowCell({}, std::nullopt, m_modSides->SideNames(), {});
        return;
    }
    const CTableModel* model = m_shownGrid->tableModel();
    const std::size_t row = model->TableRow(current.row()), column = std::size_t(current.column()) + 1;
    // The place is the row heading and the column heading, joined by a middle dot.
    const QString place = QStringLiteral("%1 \u00B7 %2").arg(model->Cell(row, 0), model->Cell(0, column));
    m_modSidesPanel->ShowCell(place, model->ModSidesOf(row, column), m_modSides->SideNames(),
                              m_grids.Document()->Cell(*table, row, column));
}

bool CTableEditor::TakeModValue(std::size_t source) {
    const std::optional<std::size_t> table = ShownTable();
    if (!table || !m_shownGrid || !m_modSides) return false;
    m_shownGrid->CommitEdit();
    const QModelIndex current = m_shownGrid->currentIndex();
    if (!current.isValid()) return false;
    const CTableModel* model = m_shownGrid->tableModel();
    const std::size_t row = model->TableRow(current.row()), column = std::size_t(current.column()) + 1;
    const std::optional<ComparedCell> cell = model->ModSidesOf(row, column);
    // Source 0 is the original, and sources 1 to n index sides[source − 1]. A side without a value
    // cannot be taken, and with two mods source 3 is refused.
    if (!cell || source > cell->sides.size() || (source > 0 && !cell->sides[source - 1])) return false;
    // The copy's value as it stands, not as typed text would become.
    return ApplyStep(*table, {{row, column, source == 0 ? cell->original : *cell->sides[source - 1]}});
}

bool CTableEditor::GoToNextConflict() {
    const CTableDocument* document = m_grids.Document();
    const std::optional<std::size_t> shown = ShownTable();
    if (!document || !m_modSides || !shown) return false;
    // Searching starts at the cell after the current one. With no current cell, it starts from row
    // 0 of the shown table.
    std::size_t fromRow = 0, fromColumn = 0;
    if (m_shownGrid && m_shownGrid->currentIndex().isValid()) {
        fromRow = m_shownGrid->tableModel()->TableRow(m_shownGrid->currentIndex().row());
        fromColumn = std::size_t(m_shownGrid->currentIndex().column()) + 1;
    }
    const std::size_t count = document->TableCount();
    // The shown table after the current cell, the other tables, then the shown one from its top.
    for (std::size_t step = 0; step <= count; ++step) {
        const std::size_t table = (*shown + step) % count;
        const ComparedTableMap map = m_modSides->Map(*document, table);
        // Tables the map cannot place are skipped.
        if (map.table == kNoPart) continue;
        const bool after = step == 0;
        for (std::size_t row = after ? fromRow : 1; row < document->RowCount(table); ++row)
            for (std::size_t column = after && row == fromRow ? fromColumn + 1 : 1;
                 column < document->ColumnCount(table); ++column)
                if (m_modSides->Class(map, row, column) == CellClass::Conflict) return SelectCell(table, row, column);
    }
    m_findBar->SetStatus(tr("No cell is in conflict."));
    return false;
}

CTableEditor::DocumentState CTableEditor::TakeState() {
    // The comparison is dropped because it is tied to this document. The editor is left with no
    // document and no grid shown until InstallState.
    if (m_shownGrid) m_shownGrid->CommitEdit();
    ClearOriginal();
    if (m_shownGrid) m_shownGrid->hide();
    m_shownGrid = nullptr;
    m_hitGrid = nullptr;
    m_selector->Clear();
    DocumentState state;
    state.document = m_grids.TakeDocument();
    state.history = std::move(m_history);
    state.id = m_stateId;
    state.merged = m_mergedState;
    return state;
}

void CTableEditor::InstallState(DocumentState state, const std::u16string& shownTable) {
    // Problem marks belong to the previous document, so they are dropped.
    m_problemMarks.reset();
    m_grids.SetDocument(std::move(state.document));
    m_history = std::move(state.history);
    m_stateId = state.id;
    m_mergedState = state.merged;
    const CTableDocument* document = m_grids.Document();
    // Each table gets a slot without a grid. The table shown before is found again by name,
    // because table positions may differ between states.
    for (std::size_t table = 0; table < document->TableCount(); ++table)
        m_grids.Add(QString::fromStdU16String(document->Name(table)), nullptr);
    m_selector->Fill(document, nullptr);
    OnSelChangeTableCombo();
    if (!shownTable.empty()) ShowTableNamed(shownTable);
    m_modSidesPanel->SetSummary(ModSidesSummary());
    UpdateModSidesPanel();
    NotifyStateChanged();
}

bool CTableEditor::StepState(bool forward) {
    // Moves one whole-document state between the stacks, pushing the current state onto the other
    // one. Undo and redo of a merge therefore swap the same two documents.
    std::vector<DocumentState>& from = forward ? m_statesAfter : m_statesBefore;
    std::vector<DocumentState>& to = forward ? m_statesBefore : m_statesAfter;
    if (from.empty()) return false;
    const std::u16string shown = ShownTableName();
    DocumentState next = std::move(from.back());
    from.pop_back();
    to.push_back(TakeState());
    InstallState(std::move(next), shown);
    return true;
}

bool CTableEditor::ApplyMerge(const std::string& mergedBytes, MergedSave save) {
    TextContent content = DecodeText(mergedBytes);
    // Bytes that do not decode as table text return false and leave the current document in place.
    if (!m_grids.Document() || !IsTableText(content)) return false;
    DocumentState merged;
    merged.document = CTableDocument::Read(std::move(content));
    merged.history.Reset(merged.document->TableCount());
    // The merged document becomes a new state with a new id and an empty history, stacked on the
    // current one in m_statesBefore, and redo states are dropped. Its id differs from
    // m_savedStateId, so it counts as unsaved until SaveTables writes it through save.
    merged.id = m_nextStateId++;
    merged.merged = true;
    const std::u16string shown = ShownTableName();
    m_statesBefore.push_back(TakeState());
    m_statesAfter.clear();
    m_mergedSave = std::move(save);
    InstallState(std::move(merged), shown);
    return true;
}

}  // namespace velquor
