/*
 * Compares one table across document copies, with copy 0 as the original and each later copy as a
 * side. Compare runs four steps in a fixed order. MatchColumns pairs columns by heading and fills
 * columnsOfCopy and the per-side layout flags. MatchRows pairs rows by heading and merges their
 * order. CompareRows sets presence actions and compares cells, recording changed cells,
 * conflicting cells and the per-column changes. SettleActions reads those changes to set the
 * actions and conflicts of the columns, the rows and the whole table, so each step relies on state
 * the steps before it left in m_table and the members.
 */
#include "core/gamedata/table_comparer.h"

#include "core/gamedata/compared_row.h"
#include "core/gamedata/heading_keys.h"
#include "core/gamedata/row_layout.h"
#include "core/tables/table_rows.h"

#include <algorithm>
#include <optional>

namespace velquor {
namespace {

using Keys = std::vector<std::uint32_t>;

// The comparison of one table over the copies that hold it.
template <class Ch>
class CTableComparer {
public:
    using View = std::basic_string_view<Ch>;

    // copies must hold the original, so there are copies.size() - 1 sides; the copies, table and
    // headings are held by reference and must outlive the comparer.
    CTableComparer(const std::vector<const DocumentCopy<Ch>*>& copies, ComparedTable& table,
                   std::vector<View>& columnHeadings)
        : m_copies(copies), m_table(table), m_columnHeadings(columnHeadings), m_sides(copies.size() - 1) {}

    void Compare() {
        MatchColumns();
        MatchRows();
        CompareRows();
        SettleActions();
    }

private:
    // The table's index in that copy, or kNoPart when the copy lacks the table.
    std::size_t TableIn(std::size_t copy) const { return copy == 0 ? m_table.original : m_table.sides[copy - 1]; }

    // A new part has no place in any side and counts as Absent until presence actions are set.
    ComparedPart NewPart() const {
        ComparedPart part;
        part.sides.assign(m_sides, kNoPart);
        part.actions.assign(m_sides, SideAction::Absent);
        return part;
    }

    // Column 0 stands for each row's first cell and has an empty heading. A copy's k-th heading
    // sits at index k + 1 in its columnsOfCopy. Columns are made in order of first appearance: the
    // original's, then headings new to each side. Example: original [A,B] and side [B,A,C] give
    // columns 1=A, 2=B, 3=C, with columnsOfCopy [0,1,2] for the original and [0,2,1,3] for the
    // side.
    void MatchColumns() {
        CHeadingKeys<Ch> keys;
        std::vector<Keys> numbered(m_copies.size());
        std::vector<std::vector<View>> headings(m_copies.size());
        for (std::size_t c = 0; c < m_copies.size(); ++c) {
            const std::size_t t = TableIn(c);
            if (t == kNoPart) continue;
            headings[c] = m_copies[c]->ColumnHeadings(t);
            numbered[c] = keys.Number(headings[c]);
        }
        std::vector<std::size_t> columnOfKey(keys.Count(), kNoPart);
        m_table.columns.push_back(NewPart());
        m_columnHeadings.assign(1, View());
        m_table.columnsOfCopy.assign(m_copies.size(), {});
        for (std::size_t c = 0; c < m_copies.size(); ++c) {
            const std::size_t t = TableIn(c);
            if (t == kNoPart) continue;
            SetPlace(m_table.columns[0], c, 0);
            m_table.columnsOfCopy[c].push_back(0);
            for (std::size_t k = 0; k < numbered[c].size(); ++k) {
                std::size_t& column = columnOfKey[numbered[c][k]];
                if (column == kNoPart) {
                    column = m_table.columns.size();
                    m_table.columns.push_back(NewPart());
                    m_columnHeadings.push_back(headings[c][k]);
                }
                SetPlace(m_table.columns[column], c, k + 1);
                m_table.columnsOfCopy[c].push_back(column);
            }
        }
        // A side with the original's columns in its order can be compared row text by row text;
        // one whose columns begin with the original's, by what its rows add after the original's.
        m_sameLayout.assign(m_sides, 0);
        m_originalFirst.assign(m_sides, 0);
        for (std::size_t s = 0; s < m_sides; ++s) {
            // Without both tables neither shortcut applies, so both flags stay 0.
            if (TableIn(0) == kNoPart || TableIn(s + 1) == kNoPart) continue;
            m_sameLayout[s] = numbered[s + 1] == numbered[0];
            const std::size_t shared = std::min(numbered[s + 1].size(), numbered[0].size());
            m_originalFirst[s] =
                std::equal(numbered[0].begin(), numbered[0].begin() + std::ptrdiff_t(shared), numbered[s + 1].begin());
        }
    }

    static void SetPlace(ComparedPart& part, std::size_t copy, std::size_t index) {
        if (copy == 0) part.original = index;
        else part.sides[copy - 1] = index;
    }

    // Rows are keyed by heading, skipping the heading row at index 0. A copy's row r is therefore
    // at table row r + 1.
    void MatchRows() {
        CHeadingKeys<Ch> keys;
        std::vector<Keys> numbered(m_copies.size());
        for (std::size_t c = 0; c < m_copies.size(); ++c) {
            const std::size_t t = TableIn(c);
            if (t == kNoPart) continue;
            std::vector<View> headings;
            const std::size_t rows = m_copies[c]->tables[t].rows.rows.size();
            for (std::size_t r = 1; r < rows; ++r) headings.push_back(m_copies[c]->RowHeading(t, r));
            numbered[c] = keys.Number(headings);
        }
        // A side without the table leaves the layout as the original has it.
        std::vector<Keys> sides(m_sides);
        // A copy without the table has no keys, so it stands in the merge as the original's
        // unchanged order.
        for (std::size_t s = 0; s < m_sides; ++s) sides[s] = TableIn(s + 1) != kNoPart ? numbered[s + 1] : numbered[0];
        const std::vector<SequenceRegion> regions = MergeSequences(numbered[0], sides);
        std::vector<Keys> conflicts;
        const Keys order = LayOutRows(regions, numbered[0], sides, keys.Count(), conflicts);

        std::vector<std::size_t> rowOfKey(keys.Count(), kNoPart);
        // Compared row 0 is the heading row, placed only in copies whose table is not Degenerate.
        m_table.rows.push_back(NewPart());
        for (std::size_t c = 0; c < m_copies.size(); ++c)
            if (TableIn(c) != kNoPart && !m_copies[c]->tables[TableIn(c)].Degenerate()) SetPlace(m_table.rows[0], c, 0);
        for (std::uint32_t key : order) {
            rowOfKey[key] = m_table.rows.size();
            m_table.rows.push_back(NewPart());
        }
        // Each key a copy has is in order exactly once, so rowOfKey is set for every key looked up
        // here.
        for (std::size_t c = 0; c < m_copies.size(); ++c)
            for (std::size_t r = 0; r < numbered[c].size(); ++r)
                SetPlace(m_table.rows[rowOfKey[numbered[c][r]]], c, r + 1);
        // Keys become compared rows, sorted and without repeats. The conflicts are then ordered by
        // their first row.
        for (const Keys& conflict : conflicts) {
            OrderConflict found;
            for (std::uint32_t key : conflict) found.rows.push_back(rowOfKey[key]);
            std::sort(found.rows.begin(), found.rows.end());
            found.rows.erase(std::unique(found.rows.begin(), found.rows.end()), found.rows.end());
            m_table.orderConflicts.push_back(std::move(found));
        }
        std::sort(m_table.orderConflicts.begin(), m_table.orderConflicts.end(),
                  [](const OrderConflict& a, const OrderConflict& b) { return a.rows.front() < b.rows.front(); });
    }

    // Actions by presence; Same turns into Changed as cells are compared.
    static SideAction ByPresence(bool inOriginal, bool inSide) {
        if (inOriginal) return inSide ? SideAction::Same : SideAction::Removed;
        return inSide ? SideAction::Added : SideAction::Absent;
    }

    // A side without the table is Absent in every column and row, whatever the original holds.
    void SetPresenceActions(ComparedPart& part) const {
        for (std::size_t s = 0; s < m_sides; ++s)
            part.actions[s] = TableIn(s + 1) == kNoPart
                                  ? SideAction::Absent
                                  : ByPresence(part.original != kNoPart, part.sides[s] != kNoPart);
    }

    void CompareRows() {
        for (ComparedPart& column : m_table.columns) SetPresenceActions(column);
        // One flag per column and side, at column * m_sides + side, set as cells are compared.
        m_columnChanged.assign(m_table.columns.size() * m_sides, 0);
        for (std::size_t r = 0; r < m_table.rows.size(); ++r) {
            ComparedPart& row = m_table.rows[r];
            SetPresenceActions(row);
            // The heading row is only placed, never compared cell by cell.
            if (r > 0) CompareRow(r);
        }
    }

    // What a side's row line holds after the original's, when it begins
    // with all of the original's line (and a tab, or nothing, follows it).
    std::optional<View> CellsAfterOriginal(const ComparedPart& row, std::size_t side) const {
        const std::optional<View> was = m_copies[0]->RowLine(TableIn(0), row.original);
        const std::optional<View> now = m_copies[side + 1]->RowLine(TableIn(side + 1), row.sides[side]);
        // The tab check keeps "a\tbc" from passing as an addition to "a\tb". Example: "a\tb" and
        // "a\tb\t\tc" give "\t\tc".
        if (!was || !now || !StartsWithUnits<Ch>(*now, *was) ||
            (now->size() > was->size() && (*now)[was->size()] != Ch('\t')))
            return std::nullopt;
        return now->substr(was->size());
    }

    void CompareRow(std::size_t r) {
        ComparedPart& row = m_table.rows[r];
        const DocumentCopy<Ch>& original = *m_copies[0];
        // Sides whose row reads as the original's are left alone; one side
        // that only added cells after the original's line needs no other look.
        std::size_t alone = kNoPart;
        View added;
        bool compareCells = false;
        // Added rows need a full cell comparison. Removed and Absent sides have no cells to look
        // at. The loop stops once a full comparison is certain.
        for (std::size_t s = 0; s < m_sides && !compareCells; ++s) {
            if (row.actions[s] == SideAction::Added) compareCells = true;
            if (row.actions[s] != SideAction::Same) continue;
            if (m_sameLayout[s] && SameUnits<Ch>(m_copies[s + 1]->RowText(TableIn(s + 1), row.sides[s]),
                                                 original.RowText(TableIn(0), row.original)))
                continue;
            const std::optional<View> after = m_originalFirst[s] ? CellsAfterOriginal(row, s) : std::nullopt;
            // Only tabs follow, so only empty cells were added and nothing changed.
            if (after && after->find_first_not_of(Ch('\t')) == View::npos) continue;
            // A second side with added cells forces a full comparison, because the two sides'
            // additions may conflict.
            if (after && alone == kNoPart) {
                alone = s;
                added = *after;
                continue;
            }
            compareCells = true;
        }
        if (compareCells) CompareRowCells(r);
        else if (alone != kNoPart) NoteAddedCells(r, alone, added);
    }

    // The cells a side added after the original's line: each non-empty one
    // changed by that side alone, in a column whose original cell is empty.
    void NoteAddedCells(std::size_t r, std::size_t side, View added) {
        ComparedPart& row = m_table.rows[r];
        const std::optional<View> was = m_copies[0]->RowLine(TableIn(0), row.original);
        // place is the original's cell count, so the first added cell has that index in the side's
        // row. Example: "a\tb" with added "\t\tc" gives place 2 for "" and 3 for "c". was is set,
        // since CellsAfterOriginal found this line.
        std::size_t place = std::size_t(std::count(was->begin(), was->end(), Ch('\t'))) + 1;
        const std::vector<std::size_t>& columns = m_table.columnsOfCopy[side + 1];
        const std::size_t first = m_table.changedCells.size();
        for (View cell : SplitCells<Ch>(added.substr(1))) {
            // Cells past the side's own columns are dropped.
            if (!cell.empty() && place < columns.size()) {
                m_table.changedCells.push_back({r, columns[place]});
                m_columnChanged[columns[place] * m_sides + side] = 1;
                row.actions[side] = SideAction::Changed;
            }
            ++place;
        }
        // A side's columnsOfCopy need not ascend, so this row's new cells are put in column order.
        std::sort(m_table.changedCells.begin() + std::ptrdiff_t(first), m_table.changedCells.end(),
                  [](const CellPlace& a, const CellPlace& b) { return a.column < b.column; });
    }

    void CompareRowCells(std::size_t r) {
        ComparedPart& row = m_table.rows[r];
        const CComparedRow<Ch> cells(m_copies, m_table, r);
        for (std::size_t m : cells.FilledColumns()) {
            // Column 0 holds the row heading, by which rows were already paired.
            if (m == 0) continue;
            const View was = cells.OriginalCell(m);
            std::optional<View> first;
            bool conflict = false;
            for (std::size_t s = 0; s < m_sides; ++s) {
                const std::optional<View> now = cells.SideCell(s, m);
                if (!now || *now == was) continue;
                // Two sides that change a cell to the same text do not conflict. Example: original
                // 5 with sides 6 and 6 is changed only, while 6 and 7 also conflict.
                if (first && *first != *now) conflict = true;
                if (!first) first = now;
                // Only Same becomes Changed; an Added row stays Added.
                if (row.actions[s] == SideAction::Same) row.actions[s] = SideAction::Changed;
                m_columnChanged[m * m_sides + s] = 1;
            }
            if (!first) continue;
            m_table.changedCells.push_back({r, m});
            if (conflict) m_table.conflictCells.push_back({r, m});
        }
    }

    // True when one side removed the part while another side changed it.
    static bool RemovedAndChanged(const ComparedPart& part) {
        const auto has = [&](SideAction action) {
            return std::find(part.actions.begin(), part.actions.end(), action) != part.actions.end();
        };
        return has(SideAction::Removed) && has(SideAction::Changed);
    }

    void SettleActions() {
        std::vector<char> sideChanged(m_sides, 0);
        for (std::size_t m = 0; m < m_table.columns.size(); ++m) {
            ComparedPart& column = m_table.columns[m];
            for (std::size_t s = 0; s < m_sides; ++s) {
                // A column a side kept is Changed for that side when any of its cells changed.
                if (column.actions[s] == SideAction::Same && m_columnChanged[m * m_sides + s])
                    column.actions[s] = SideAction::Changed;
                // Any Added, Removed or Changed column or row marks the side as having changed the
                // table.
                if (column.actions[s] != SideAction::Same && column.actions[s] != SideAction::Absent)
                    sideChanged[s] = 1;
            }
            column.conflict = RemovedAndChanged(column);
        }
        for (ComparedPart& row : m_table.rows) {
            for (std::size_t s = 0; s < m_sides; ++s)
                if (row.actions[s] != SideAction::Same && row.actions[s] != SideAction::Absent) sideChanged[s] = 1;
            row.conflict = RemovedAndChanged(row);
        }
        for (std::size_t s = 0; s < m_sides; ++s) {
            const bool inOriginal = m_table.original != kNoPart, inSide = m_table.sides[s] != kNoPart;
            m_table.actions[s] = ByPresence(inOriginal, inSide);
            // A table both hold is Changed for each side that changed any column or row of it.
            if (m_table.actions[s] == SideAction::Same && sideChanged[s]) m_table.actions[s] = SideAction::Changed;
        }
        m_table.conflict = RemovedAndChanged(m_table);
    }

    const std::vector<const DocumentCopy<Ch>*>& m_copies;
    ComparedTable& m_table;
    std::vector<View>& m_columnHeadings;
    std::size_t m_sides;
    std::vector<char> m_sameLayout;
    std::vector<char> m_originalFirst;  // per side: its columns begin with the original's, in order
    std::vector<char> m_columnChanged;  // per column, per side
};

}  // namespace

template <class Ch>
void CompareTable(const std::vector<const DocumentCopy<Ch>*>& copies, ComparedTable& table,
                  std::vector<std::basic_string_view<Ch>>& columnHeadings) {
    CTableComparer<Ch>(copies, table, columnHeadings).Compare();
}

// Only these two character types are instantiated, since the template is defined in this file.
template void CompareTable<char>(const std::vector<const DocumentCopy<char>*>&, ComparedTable&,
                                 std::vector<std::string_view>&);
template void CompareTable<char16_t>(const std::vector<const DocumentCopy<char16_t>*>&, ComparedTable&,
                                     std::vector<std::u16string_view>&);

}  // namespace velquor
