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
    std::size_t cells = 0;
    for (const std::vector<std::u16string_view>& copy : m_cells) cells += copy.size();
    if (m_table.columns.size() <= 2 * cells) {
        // A row about as wide as its table: every column, without sorting.
        columns.resize(m_table.columns.size());
        for (std::size_t m = 0; m < columns.size(); ++m) columns[m] = m;
        return columns;
    }
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        if (!m_has[c]) continue;
        const std::vector<std::size_t>& ofCopy = m_table.columnsOfCopy[c];
        for (std::size_t k = 0; k < m_cells[c].size() && k < ofCopy.size(); ++k) columns.push_back(ofCopy[k]);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

std::u16string_view CComparedRow::OriginalCell(std::size_t m) const {
    const std::size_t column = m_table.columns[m].original;
    return m_has[0] && column != kNoPart ? CellAt(m_cells[0], column) : std::u16string_view();
}

std::optional<std::u16string_view> CComparedRow::SideCell(std::size_t side, std::size_t m) const {
    const std::size_t column = m_table.columns[m].sides[side];
    if (!m_has[side + 1] || column == kNoPart) return std::nullopt;
    return CellAt(m_cells[side + 1], column);
}

ComparedCell CComparedRow::Cell(std::size_t m) const {
    ComparedCell cell;
    const std::size_t sides = m_cells.size() - 1;
    cell.sides.resize(sides);
    if (m >= m_table.columns.size()) return cell;
    cell.original = OriginalCell(m);
    for (std::size_t s = 0; s < sides; ++s) cell.sides[s] = SideCell(s, m);
    cell.kind = ClassifyCell(cell.original, cell.sides);
    return cell;
}

}  // namespace velquor
