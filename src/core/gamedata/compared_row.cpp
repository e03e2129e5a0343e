#include "core/gamedata/compared_row.h"

#include <algorithm>

namespace velquor {
namespace {

std::u16string_view CellAt(const std::vector<std::u16string_view>& cells, std::size_t column) {
    return column < cells.size() ? cells[column] : std::u16string_view();
}

}  // namespace

CComparedRow::CComparedRow(const std::vector<const DocumentCopy*>& copies, const ComparedTable& table, std::size_t row)
    : m_table(table), m_cells(copies.size()), m_has(copies.size(), 0) {
    const ComparedPart& part = table.rows[row];
    for (std::size_t c = 0; c < copies.size(); ++c) {
        const std::size_t inCopy = c == 0 ? table.original : table.sides[c - 1];
        const std::size_t rowInCopy = c == 0 ? part.original : part.sides[c - 1];
        if (inCopy == kNoPart || rowInCopy == kNoPart) continue;
        m_has[c] = 1;
        m_cells[c] = copies[c]->RowCells(inCopy, rowInCopy);
        // Cells past the table's last column are empty; the heading row's first cell is no heading.
        m_cells[c].resize(std::min(m_cells[c].size(), copies[c]->tables[inCopy].rows.columns));
        if (row == 0 && !m_cells[c].empty()) m_cells[c][0] = {};
    }
}

std::vector<std::size_t> CComparedRow::FilledColumns() const {
    std::vector<std::size_t> columns;
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        if (!m_has[c]) continue;
        const std::vector<std::size_t>& ofCopy = m_table.columnsOfCopy[c];
        for (std::size_t k = 0; k < m_cells[c].size() && k < ofCopy.size(); ++k) columns.push_back(ofCopy[k]);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

ComparedCell CComparedRow::Cell(std::size_t m) const {
    ComparedCell cell;
    const std::size_t sides = m_cells.size() - 1;
    cell.sides.resize(sides);
    if (m >= m_table.columns.size()) return cell;
    const ComparedPart& column = m_table.columns[m];
    if (m_has[0] && column.original != kNoPart) cell.original = CellAt(m_cells[0], column.original);
    for (std::size_t s = 0; s < sides; ++s)
        if (m_has[s + 1] && column.sides[s] != kNoPart) cell.sides[s] = CellAt(m_cells[s + 1], column.sides[s]);
    cell.kind = ClassifyCell(cell.original, cell.sides);
    return cell;
}

}  // namespace velquor
