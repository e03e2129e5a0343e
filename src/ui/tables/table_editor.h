#pragma once
// CTableEditor: a table document as one editable grid per table, with the
// table selector (CTableSelector) and the find bar below the grids. Its
// widgets are children of the window it is made for, placed where the
// window's layout puts them; the grids live until the next table document is
// opened. Every edit (a typed cell, a paste, a cut, a revert, SetCells) is one
// step of its table's undo history, which each table keeps while the user
// goes from one table to another. Given the original a loose copy overrides,
// it marks what differs (CDocumentComparison) and reverts cells, rows and
// tables to it. Given the installed mods' copies of the file, it shows each
// mod's value of a cell beside the original's (CModSidesPanel) and takes a
// merge of them as one undo step. It offers the window's actions on a table
// document by name.

#include "core/mods/mod_cell_sides.h"
#include "core/tables/document_comparison.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_edit_history.h"
#include "ui/editing/document_editor.h"
#include "ui/tables/table_grid_map.h"
#include "ui/tables/table_model.h"
#include "ui/tables/table_selector.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QTimer;
class QWidget;

namespace velquor {

class CFindBar;
class CModSidesPanel;
class CProblemMarks;
class CTextMatcher;

class CTableEditor : public QObject, public CDocumentEditor {
    Q_OBJECT
public:
    CTableEditor(QWidget* window, DocumentSaving saving);
    ~CTableEditor() override;

    bool Open(DocumentFile file) override;
    void Show() override;
    void Hide() override;
    const DocumentFile& file() const override { return m_file; }
    void CommitEdit() override;
    bool HasUnsavedEdits() const override;
    void DiscardEdits() override;
    bool Save() override;
    // The table chosen in the selector while the editor is shown.
    std::optional<std::size_t> ShownTable() const override;
    bool SetOriginal(std::string originalBytes) override;
    void ClearOriginal() override;
    bool IsComparing() const override { return m_comparison != nullptr; }

    // The clipboard commands and undo act in the cell being edited, else on
    // the selected cells of the table shown; undo and redo take back or do
    // again one step of its own history.
    void Cut();
    void Copy();
    void Paste();
    void Undo();
    void Redo();
    bool CanUndo() const;
    // Find opens the find bar below the grids; FindNext and FindPrevious go to
    // the next or the previous cell holding its text, in the rows shown.
    void Find();
    void FindNext();
    void FindPrevious();
    // Replace changes the hit found last (while it is the current cell) and
    // finds the next; Replace all changes every hit in the rows shown (in
    // every table with "All tables"). Each table's changes are one undo step.
    void Replace();
    void ReplaceAll();

    // Where the grids lie, the selector's top left and the label's right
    // edge and top. The find bar, while open, takes the bottom of the grids' place.
    void Place(const QRect& grids, QPoint selector, int labelRight, int labelTop);

    // text: the table document's file as read. Each table gets its grid
    // (control id 2000 onwards, in file order) when it is first shown.
    void LoadTables(const std::string& text);
    // Makes the table's grid when it has none and shows the table in it.
    void FillGrid(std::size_t table);
    // Shows the chosen table's grid as the user left it.
    void OnSelChangeTableCombo();
    // Writes the document with every edited table in its place, as the save
    // target of treePath; false (with a box saying why) when nothing was written.
    bool SaveTables(const std::string& treePath);

    // Shows the table (in file order) and makes the cell (in the table's own
    // numbering) current, scrolled into view; a heading selects its whole
    // column or row. False when the document has no such cell.
    bool SelectCell(std::size_t table, std::size_t row, std::size_t column);
    // Sets cells of a table (its index in file order; cells in the table's
    // own numbering, headings included) as one undo step, each text as a
    // typed cell holds it. False, with nothing changed, when there is no such
    // table or a cell lies outside it or at (0, 0).
    bool SetCells(std::size_t table, const std::vector<CellChange>& changes);
    // Chooses a table of the document in the selector; false when there is none such.
    bool ShowTable(std::size_t table);
    // The name of the table shown (empty when none), and the first table of a
    // name chosen in the selector; false when the document has none such.
    std::u16string ShownTableName() const;
    bool ShowTableNamed(const std::u16string& name);

    // The row filter of the table shown: rows with a cell that holds the
    // text (letter case as the find bar's "Match case" says).
    void SetRowFilter(const QString& text);
    // While comparing: only the rows that differ from the original.
    void SetChangesOnly(bool on);

    // The cells of the document's problems, marked in its grids; none: no
    // marks. Opening another document drops them.
    void SetProblemMarks(std::shared_ptr<const CProblemMarks> marks);
    // Where the selection of the grid shown is: "Races: Humans · Homeworld,
    // line 12", or the lines of the rows when it spans several ("lines 12 to
    // 15"); empty without a grid shown.
    QString SelectionPlace() const;

    // While comparing, back to the original's text: the selected cells, every
    // cell of the selected rows, or every cell of the table shown. Rows and
    // columns the original lacks stay as they are. Each is one undo step.
    void RevertCells();
    void RevertRows();
    void RevertTable();

    // ---- Installed mods' copies of the file
    // Shows what the mods did to each cell (its colour, its tooltip) and the
    // current cell's value in the original and in each mod's copy, in a panel
    // beside the grids. Opening another file drops them.
    void SetModSides(std::shared_ptr<const CModCellSides> sides);
    void ClearModSides() { SetModSides(nullptr); }
    const CModCellSides* modSides() const { return m_modSides.get(); }
    CModSidesPanel* modSidesPanel() const { return m_modSidesPanel; }
    // Writes a merged document's bytes where the game reads the file; true when written.
    using MergedSave = std::function<bool(const std::string& bytes)>;
    // The document becomes the merge of the mods' copies (a document's bytes),
    // as one undo step; Save writes it through save, until that worked once.
    // False, with nothing changed, when the bytes hold no tables.
    bool ApplyMerge(const std::string& mergedBytes, MergedSave save);
    // The current cell takes the value of a copy (0: the original, then each
    // mod), as one undo step; false when it has no such value.
    bool TakeModValue(std::size_t source);
    // Makes the next cell in conflict after the current one current, through
    // every table and round; false when there is none.
    bool GoToNextConflict();

    QComboBox* tableCombo() const { return m_selector->combo(); }
    QLabel* tableLabel() const { return m_selector->label(); }
    CFindBar* findBar() const { return m_findBar; }
    const TableGridMap& grids() const { return m_grids; }
    CGridCtrl* shownGrid() const { return m_shownGrid; }

signals:
    // The grid shown, or its selection, changed: SelectionPlace may read otherwise.
    void selectionPlaceChanged();

private:
    // A document with its undo history: the one shown, and those a merge (or
    // its undo) put aside, which undo and redo bring back whole.
    struct DocumentState {
        std::unique_ptr<CTableDocument> document;
        CTableEditHistory history;
        int id = 0;           // tells whether it is the document last saved
        bool merged = false;  // Save goes through the merge's own save
    };
    DocumentState TakeState();
    void InstallState(DocumentState state, const std::u16string& shownTable);
    // Undo (forward: redo) past the start (end) of the shown table's history.
    bool StepState(bool forward);
    void UpdateModSidesPanel();
    QString ModSidesSummary() const;

    // The window's actions that the editor does, and when it can.
    void OfferActions();
    bool CanRedo() const;
    bool ChangesOnly() const;
    bool ApplyStep(std::size_t table, const std::vector<CellChange>& changes);
    void NotifyChanged(std::size_t table, const std::vector<CellChange>& changed);
    // Undo (or redo) in the cell being edited, else of the table shown.
    void StepHistory(bool forward);
    void SelectChanged(const std::vector<CellChange>& changed);
    CGridCtrl* MakeGrid(int controlId);
    void LayoutGrids();
    void OnFindBarClosed();
    void DoFind(bool backward);
    // "All tables": the first hit in the tables after the one shown (before
    // it going backward), shown and selected; false when they hold none.
    bool FindInOtherTables(bool backward, const CTextMatcher& matcher);
    bool OnLastHit() const;
    // Applies the row filter and "Changes only" to a grid; unless forced,
    // only when they changed since they were last applied to it.
    void ApplyRowView(CGridCtrl* grid, bool force);
    void RevertCellsOf(const std::vector<CellPosition>& cells);
    // The find bar's line: the comparison's summary, and how many rows the filter shows.
    void ShowStatus();
    QString ComparisonSummary(const CTableSelector::Entry& entry) const;
    void OnGridContextMenu(CGridCtrl* grid, const QPoint& position);

    QWidget* m_window;
    DocumentSaving m_saving;
    CTableSelector* m_selector = nullptr;
    CFindBar* m_findBar = nullptr;
    bool m_findBarOpen = false;
    bool m_shown = false;
    QTimer* m_markTimer = nullptr;  // marks the edited tables once the edits pause
    std::shared_ptr<const CProblemMarks> m_problemMarks;

    // The comparison with the original, while there is one; the grids that
    // read it go first.
    std::unique_ptr<CDocumentComparison> m_comparison;

    std::shared_ptr<const CModCellSides> m_modSides;
    CModSidesPanel* m_modSidesPanel = nullptr;
    std::vector<DocumentState> m_statesBefore;  // undo goes back to the last
    std::vector<DocumentState> m_statesAfter;   // redo to the last
    int m_stateId = 0;
    int m_savedStateId = 0;
    int m_nextStateId = 1;
    bool m_mergedState = false;
    MergedSave m_mergedSave;

    TableGridMap m_grids;
    std::vector<std::unique_ptr<CGridCtrl>> m_originalGrids;  // per table only in the original, once shown
    CGridCtrl* m_shownGrid = nullptr;
    CTableEditHistory m_history;
    QRect m_gridRect;
    DocumentFile m_file;
    // The last hit of Find, while its cell is still the current one.
    CGridCtrl* m_hitGrid = nullptr;
    std::size_t m_hitRow = 0;
    std::size_t m_hitColumn = 0;
};

}  // namespace velquor
