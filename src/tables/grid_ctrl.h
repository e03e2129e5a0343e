#pragma once
// The editable grid that shows one table: row 0 and column 0 (the headings)
// as fixed header cells, the other cells edited in place. Rows have one
// height and columns are sized from a sample of rows, so a table of hundreds
// of thousands of rows opens and scrolls without delay.

#include <QTableView>

#include <cstddef>

namespace velquor {

class CTableDocument;
class CTableModel;

class CGridCtrl : public QTableView {
    Q_OBJECT
public:
    CGridCtrl(int controlId, QWidget* parent);

    int ControlId() const { return m_controlId; }

    // Shows the table of the document (which outlives the grid).
    void SetTable(CTableDocument* document, std::size_t table);
    // Every column as wide as the widest text of its heading and of a sample of its rows.
    void AutoSizeColumns();
    bool IsSized() const { return m_sized; }
    // Widens the column (the table's numbering) to show text whole; never narrows it.
    void WidenColumnToShow(std::size_t column, const QString& text);

    // In the table's own numbering, headings included; empty outside the table.
    std::size_t RowCount() const;
    std::size_t ColumnCount() const;
    QString CellText(std::size_t row, std::size_t column) const;
    // Ends an edit in progress, keeping what was typed.
    void CommitEdit();
    // Edits a data cell as the user would; false for heading cells and outside the table.
    bool SetCellText(std::size_t row, std::size_t column, const QString& text);

private:
    int m_controlId;
    CTableModel* m_tableModel = nullptr;
    bool m_sized = false;
    CTableDocument* m_document = nullptr;
    std::size_t m_table = 0;
};

}  // namespace velquor
