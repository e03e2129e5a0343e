#pragma once
// One table of a table document as a Qt item model. Row 0 and column 0 of the
// table (the column and row headings) are the header sections; the model's
// own cells are the data cells, edited in place through the editor's edit
// function (so every edit is a step of its undo history). The model shows the
// table's rows in file order, or the rows a filter and a display sort chose,
// in their order; the document is never reordered. While the document is
// compared with its original, cells and headings carry the comparison; while
// installed mods' copies of the file are compared, cells carry what the mods
// did to them and each mod's value; cells with a problem the checks found
// carry its mark and say what is wrong.

#include "core/mods/mod_cell_sides.h"
#include "core/tables/document_comparison.h"
#include "core/tables/table_edit_history.h"

#include <QAbstractTableModel>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velquor {

class CProblemMarks;
class CTableDocument;

class CTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Sets cells of a table as one step; false when nothing may change.
    using EditFunction = std::function<bool(std::size_t table, const std::vector<CellChange>& changes)>;

    // The document outlives the model (the grid map destroys grids first).
    // Without an edit function, edits go to the document directly.
    CTableModel(CTableDocument* document, std::size_t table, EditFunction edit, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Cells in the table's own numbering, headings included.
    QString Cell(std::size_t row, std::size_t column) const;
    std::size_t table() const { return m_table; }
    const CTableDocument* document() const { return m_document; }

    // The rows shown, in their order (table rows, 1 onwards); all of them in
    // file order when none are given.
    void SetShownRows(std::optional<std::vector<std::size_t>> rows);
    bool ShowsAllRows() const { return !m_rows.has_value(); }
    std::vector<std::size_t> ShownRows() const;
    // The table row a model row shows, and the model row that shows a table row (-1: not shown).
    std::size_t TableRow(int modelRow) const;
    int ModelRow(std::size_t tableRow) const;

    // Tells the views that these cells changed.
    void CellsChanged(const std::vector<CellChange>& cells);

    // The comparison to show (owned by the editor, which outlives the grid),
    // or none. Call again after it changed.
    void SetComparison(const GridComparison* comparison);
    // The mods' values of the cells (owned by the editor, which outlives the
    // grid), or none. Their place in the comparison follows the headings.
    void SetModSides(const CModCellSides* sides);
    // The mods' values of a cell in the table's own numbering; none without them.
    std::optional<ComparedCell> ModSidesOf(std::size_t row, std::size_t column) const;
    // The whole table is one the changed document lacks: shown read-only.
    void SetOnlyInOriginal(bool only);
    // The marks of the document's problems (of every table; this one's are
    // shown), or none.
    void SetProblemMarks(std::shared_ptr<const CProblemMarks> marks);

    // The line of the file read on which a table row begins (1-based); 0 when unknown.
    std::size_t LineOf(std::size_t row) const;
    // The same in the original compared with, for a row of this table that it has.
    std::size_t OriginalLineOf(std::size_t row) const;

private:
    QVariant ComparisonData(std::size_t row, std::size_t column, int role) const;
    // A cell's or heading's problem mark, for the roles that show it.
    QVariant MarkData(std::size_t row, std::size_t column, int role) const;
    QVariant HeadingComparisonData(std::size_t index, Qt::Orientation orientation, int role) const;
    QVariant ModSidesData(std::size_t row, std::size_t column, int role) const;
    void AllCellsChanged(const QList<int>& roles);

    CTableDocument* m_document;
    std::size_t m_table;
    EditFunction m_edit;
    std::optional<std::vector<std::size_t>> m_rows;
    std::vector<int> m_modelRowOf;  // for each table row while m_rows is set; -1 when hidden
    const GridComparison* m_comparison = nullptr;
    const CModCellSides* m_modSides = nullptr;
    ComparedTableMap m_modMap;
    bool m_onlyInOriginal = false;
    std::shared_ptr<const CProblemMarks> m_marks;
    // Lines of the rows, found when first asked for (one pass over the whole document).
    mutable std::optional<std::vector<std::size_t>> m_lines;
    mutable std::optional<std::vector<std::size_t>> m_originalLines;
};

}  // namespace velquor
