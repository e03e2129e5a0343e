#pragma once
// The editable grid that shows one table: row 0 and column 0 (the headings)
// as fixed header cells, the other cells edited in place. Rows have one
// height and columns are sized from a sample of rows, so a table of hundreds
// of thousands of rows opens and scrolls without delay. Rectangles of cells
// are selected as in a spreadsheet. The column headings' context menu sorts
// the rows shown by a column, which changes only the display, never the order
// the rows are saved in.

#include "core/tables/clipboard_cells.h"
#include "ui/tables/table_model.h"

#include <QTableView>

#include <cstddef>
#include <optional>
#include <vector>

namespace velquor {

class CTableDocument;

class CGridCtrl : public QTableView {
    Q_OBJECT
public:
    CGridCtrl(int controlId, QWidget* parent);

    int ControlId() const { return m_controlId; }

    // Shows the table of the document (which outlives the grid); edits go
    // through edit (to the document directly without one).
    void SetTable(CTableDocument* document, std::size_t table, CTableModel::EditFunction edit = {});
    // Every column as wide as the widest text of its heading and of a sample of its rows.
    void AutoSizeColumns();
    bool IsSized() const { return m_sized; }
    CTableModel* tableModel() const { return m_tableModel; }
    // Widens the column (the table's numbering) to show text whole; never narrows it.
    void WidenColumnToShow(std::size_t column, const QString& text);

    // In the table's own numbering, headings included; empty outside the table.
    std::size_t RowCount() const;
    std::size_t ColumnCount() const;
    QString CellText(std::size_t row, std::size_t column) const;
    // Ends an edit in progress, keeping what was typed.
    void CommitEdit();
    // The in-place editor while a cell is being edited, else null.
    QWidget* CellEditor() const;
    // Edits a data cell as the user would; false for heading cells and outside the table.
    bool SetCellText(std::size_t row, std::size_t column, const QString& text);

    // The rows the filter keeps (table rows, in file order), or every row.
    void SetRowFilter(std::optional<std::vector<std::size_t>> rows);
    // Sorts the rows shown by a table column (1 onwards) for display; none: file order.
    void SortRows(std::optional<std::size_t> column, bool descending = false);
    // The table rows shown, in their order.
    std::vector<std::size_t> ShownRows() const;

    // The smallest block of model cells that holds the selection: rows top to
    // bottom, columns left to right; none without a selection.
    struct Block {
        int top = 0, left = 0, bottom = -1, right = -1;
    };
    std::optional<Block> SelectedBlock() const;
    // The selected block's cells as the clipboard holds them.
    CellBlock SelectedCells() const;
    // The changes that pasting cells makes: the block begins at the selected
    // block's top left cell (the current cell without a selection) and is
    // cut off at the table's edges. One cell pasted over a larger selection
    // fills every selected cell. pasted receives the block of cells set.
    std::vector<CellChange> PasteChanges(const CellBlock& cells, Block* pasted) const;
    // Changes that empty every selected cell.
    std::vector<CellChange> ClearSelectionChanges() const;
    // Makes a block of model cells the selection, its top left cell current.
    void SelectBlock(const Block& block);
    // Makes a table cell current and selected, scrolled into view; false when its row is not shown.
    bool SelectTableCell(std::size_t row, std::size_t column);

private:
    void OnHeadingContextMenu(const QPoint& position);
    void ApplyRows();

    int m_controlId;
    CTableModel* m_tableModel = nullptr;
    bool m_sized = false;
    CTableDocument* m_document = nullptr;
    std::size_t m_table = 0;
    std::optional<std::vector<std::size_t>> m_filterRows;
    std::optional<std::size_t> m_sortColumn;
    bool m_sortDescending = false;
};

}  // namespace velquor
