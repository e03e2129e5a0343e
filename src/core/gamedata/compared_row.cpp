/*
 * Reads one row of a compared table from every copy, then answers for each comparison column what
 * the original and each side hold there. The constructor reads and trims each copy's cells once.
 * FilledColumns narrows which columns need a look. OriginalCell and SideCell map a comparison
 * column to each copy's own column, and Cell combines them through ClassifyCellOf.
 */
#include "core/gamedata/compared_row.h"

#include <algorithm>

namespace velquor {
namespace {

template <class Ch>
std::basic_string_view<Ch> CellAt(const std::vector<std::basic_string_view<Ch>>& cells, std::size_t column) {
    return column < cells.size() ? cells[column] : std::basic_string_view<Ch>();
}

}  // namespace

template <class Ch>
CellClass ClassifyCellOf(std::basic_string_view<Ch> original,
                         const std::vector<std::optional<std::basic_string_view<Ch>>>& sides) {
    std::optional<std::basic_string_view<Ch>> first;
    std::size_t changers = 0;
    for (const std::optional<std::basic_string_view<Ch>>& value : sides) {
        // A side with no say, or with the original's value, is not a changer. Once one changer is
        // seen, any later one with a different value is a conflict at once. Original "5" with
        // sides "7", none, "7" gives ChangedSame, while "7" and "8" give Conflict.
        if (!value || *value == original) continue;
        if (first && *value != *first) return CellClass::Conflict;
        first = value;
        ++changers;
    }
    if (changers == 0) return CellClass::Unchanged;
    return changers == 1 ? CellClass::ChangedByOne : CellClass::ChangedSame;
}

template <class Ch>
CComparedRow<Ch>::CComparedRow(const std::vector<const DocumentCopy<Ch>*>& copies, const ComparedTable& table,
                               std::size_t row)
    : m_table(table), m_cells(copies.size()), m_has(copies.size(), 0) {
    const ComparedPart& part = table.rows[row];
    for (std::size_t c = 0; c < copies.size(); ++c) {
        const std::size_t inCopy = c == 0 ? table.original : table.sides[c - 1];
        const std::size_t rowInCopy = c == 0 ? part.original : part.sides[c - 1];
        // Copy 0 maps through the original's indexes and copy c through side c - 1's. A copy
        // without the table or the row keeps m_has at 0 and no cells.
        if (inCopy == kNoPart || rowInCopy == kNoPart) continue;
        m_has[c] = 1;
        m_cells[c] = copies[c]->RowCells(inCopy, rowInCopy);
        // Cells past the table's last column are empty; the heading row's first cell is no heading.
        m_cells[c].resize(std::min(m_cells[c].size(), copies[c]->tables[inCopy].rows.columns));
        if (row == 0 && !m_cells[c].empty()) m_cells[c][0] = {};
    }
}

template <class Ch>
std::vector<std::size_t> CComparedRow<Ch>::FilledColumns() const {
    std::vector<std::size_t> columns;
    std::size_t cells = 0;
    for (const std::vector<View>& copy : m_cells) cells += copy.size();
    // When the table has at most twice as many columns as all copies' cells together, listing
    // every column costs about as much as collecting them.
    if (m_table.columns.size() <= 2 * cells) {
        // A row about as wide as its table: every column, without sorting.
        columns.resize(m_table.columns.size());
        for (std::size_t m = 0; m < columns.size(); ++m) columns[m] = m;
        return columns;
    }
    // Each copy adds at most as many columns as it has cells, mapped through columnsOfCopy, and
    // the result is then sorted and deduplicated. A 100-column table whose three copies hold 5
    // cells each has 15 cells, and 100 > 30, so at most 15 columns are collected.
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        if (!m_has[c]) continue;
        const std::vector<std::size_t>& ofCopy = m_table.columnsOfCopy[c];
        for (std::size_t k = 0; k < m_cells[c].size() && k < ofCopy.size(); ++k) columns.push_back(ofCopy[k]);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

template <class Ch>
typename CComparedRow<Ch>::View CComparedRow<Ch>::OriginalCell(std::size_t m) const {
    const std::size_t column = m_table.columns[m].original;
    return m_has[0] && column != kNoPart ? CellAt(m_cells[0], column) : View();
}

template <class Ch>
std::optional<typename CComparedRow<Ch>::View> CComparedRow<Ch>::SideCell(std::size_t side, std::size_t m) const {
    const std::size_t column = m_table.columns[m].sides[side];
    // m_cells and m_has hold the original at 0, so side s sits at s + 1. None means the side lacks
    // the row or the column, which differs from an empty cell.
    if (!m_has[side + 1] || column == kNoPart) return std::nullopt;
    return CellAt(m_cells[side + 1], column);
}

template <class Ch>
ComparedCell CComparedRow<Ch>::Cell(std::size_t m) const {
    ComparedCell cell;
    const std::size_t sides = m_cells.size() - 1;
    cell.sides.resize(sides);
    if (m >= m_table.columns.size()) return cell;
    std::vector<std::optional<View>> values(sides);
    for (std::size_t s = 0; s < sides; ++s) {
        values[s] = SideCell(s, m);
        if (values[s]) cell.sides[s] = ToUnits(*values[s]);
    }
    cell.original = ToUnits(OriginalCell(m));
    cell.kind = ClassifyCellOf<Ch>(OriginalCell(m), values);
    return cell;
}

template class CComparedRow<char>;
template class CComparedRow<char16_t>;
template CellClass ClassifyCellOf<char>(std::string_view, const std::vector<std::optional<std::string_view>>&);
template CellClass ClassifyCellOf<char16_t>(std::u16string_view,
                                            const std::vector<std::optional<std::u16string_view>>&);

}  // namespace velquor
