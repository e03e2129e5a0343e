/*
 * Builds a three-way comparison of an original and its sides at one character width. The
 * constructor reads every copy and, when comparing by cells, matches tables across copies by
 * heading. It then cuts each copy into blocks of lines around its tables, orders the blocks and
 * merges each block's lines. CompareTables must fill m_tables and m_tableOfTable before
 * CompareBlocks, which keys table pieces by them. Conflicts later lists every kind of conflict in
 * one sequence.
 */
#include "core/gamedata/comparison_engine.h"

#include "core/gamedata/heading_keys.h"
#include "core/gamedata/row_layout.h"
#include "core/gamedata/table_comparer.h"

#include <algorithm>
#include <utility>

namespace velquor {
namespace {

using Keys = std::vector<std::uint32_t>;

// The number of line ends in text, as the line comparison counts them.
template <class Ch>
std::size_t LineEnds(std::basic_string_view<Ch> text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "\r\n" pair counts once, at its "\n", and a lone "\r" counts alone, so "a\r\nb\rc\n"
        // has 3.
        if (text[i] == Ch('\n')) ++count;
        else if (text[i] == Ch('\r') && (i + 1 == text.size() || text[i + 1] != Ch('\n'))) ++count;
    }
    return count;
}

}  // namespace

template <class Ch>
CComparisonOf<Ch>::CComparisonOf(std::optional<TextContent> original, std::vector<std::optional<TextContent>> sides,
                                 bool byCells)
    : m_byCells(byCells) {
    auto originalCopy = std::make_shared<DocumentCopy<Ch>>();
    // A missing original becomes an empty copy that still records whether it is read by tables.
    if (original) *originalCopy = ReadDocumentCopy<Ch>(std::move(*original), m_byCells);
    else originalCopy->byTables = m_byCells;
    m_original = originalCopy;
    // A missing side shares the original's copy, so it reads as leaving everything unchanged.
    for (std::optional<TextContent>& side : sides)
        m_sides.push_back(
            side ? std::make_shared<const DocumentCopy<Ch>>(ReadDocumentCopy<Ch>(std::move(*side), byCells))
                 : m_original);
    m_copies.push_back(m_original.get());
    for (const auto& side : m_sides) m_copies.push_back(side.get());
    // SidesAgree stays true only when every side matches side 0 in presence, encoding, stray byte
    // and text as SameUnits compares it.
    for (const auto& side : m_sides)
        if (side->present != m_sides[0]->present || side->encoding != m_sides[0]->encoding ||
            side->strayByte != m_sides[0]->strayByte || !SameUnits<Ch>(side->text, m_sides[0]->text))
            m_sidesAgree = false;
    if (m_byCells) CompareTables();
    CompareBlocks();
}

template <class Ch>
void CComparisonOf<Ch>::CompareTables() {
    const std::size_t sides = m_sides.size();
    CHeadingKeys<Ch> names;
    std::vector<std::size_t> tableOfKey;
    m_tableOfTable.assign(m_copies.size(), {});
    for (std::size_t c = 0; c < m_copies.size(); ++c) {
        std::vector<View> headings;
        for (const CopyTable<Ch>& table : m_copies[c]->tables) headings.push_back(table.name);
        // One CHeadingKeys numbers the headings of every copy, so a key already seen maps back
        // through tableOfKey to its comparison table. A new key makes a table that starts absent
        // from every side.
        const Keys keys = names.Number(headings);
        tableOfKey.resize(names.Count(), kNoPart);
        for (std::size_t t = 0; t < keys.size(); ++t) {
            std::size_t& index = tableOfKey[keys[t]];
            if (index == kNoPart) {
                index = m_tables.size();
                ComparedTable table;
                table.sides.assign(sides, kNoPart);
                table.actions.assign(sides, SideAction::Absent);
                m_tables.push_back(std::move(table));
            }
            if (c == 0) m_tables[index].original = t;
            else m_tables[index].sides[c - 1] = t;
            // m_tableOfTable[c][t] is the comparison table of copy c's table t, which
            // CompareBlocks uses to key that copy's table pieces.
            m_tableOfTable[c].push_back(index);
        }
    }
    m_columnHeadings.resize(m_tables.size());
    for (std::size_t t = 0; t < m_tables.size(); ++t) CompareTable<Ch>(m_copies, m_tables[t], m_columnHeadings[t]);
}

template <class Ch>
std::size_t CComparisonOf<Ch>::Holder(const ComparedPart& part, std::size_t& index) const {
    index = part.original;
    if (index != kNoPart) return 0;
    for (std::size_t s = 0; s < part.sides.size(); ++s)
        if ((index = part.sides[s]) != kNoPart) return s + 1;
    return kNoPart;
}

template <class Ch>
typename CComparisonOf<Ch>::View CComparisonOf<Ch>::TableName(std::size_t table) const {
    std::size_t index = kNoPart;
    const std::size_t copy = table < m_tables.size() ? Holder(m_tables[table], index) : kNoPart;
    return copy == kNoPart ? View() : View(Copy(copy).tables[index].name);
}

template <class Ch>
typename CComparisonOf<Ch>::View CComparisonOf<Ch>::ColumnHeading(std::size_t table, std::size_t column) const {
    if (table >= m_columnHeadings.size() || column >= m_columnHeadings[table].size()) return {};
    return m_columnHeadings[table][column];
}

template <class Ch>
typename CComparisonOf<Ch>::View CComparisonOf<Ch>::RowHeading(std::size_t table, std::size_t row) const {
    // Row 0 is the heading row and has no row heading. Other headings are read from the first copy
    // holding the row, in that copy's own table.
    if (table >= m_tables.size() || row == 0 || row >= m_tables[table].rows.size()) return {};
    const ComparedTable& t = m_tables[table];
    std::size_t index = kNoPart;
    const std::size_t copy = Holder(t.rows[row], index);
    const std::size_t inCopy = copy == 0 ? t.original : t.sides[copy - 1];
    return Copy(copy).RowHeading(inCopy, index);
}

template <class Ch>
void CComparisonOf<Ch>::CompareBlocks() {
    const std::size_t copies = m_sides.size() + 1;
    // Block 0 holds the lines before the first table, block t + 1 the comparison's table t.
    const std::size_t keyCount = m_tables.size() + 1;
    std::vector<ComparedBlock> byKey(keyCount);
    for (std::size_t key = 0; key < keyCount; ++key) {
        byKey[key].table = key == 0 ? kNoPart : key - 1;
        // kNoPart in a copy's slot means that copy lacks the block.
        byKey[key].piece.assign(copies, kNoPart);
        byKey[key].linesBegin.assign(copies, kNoPart);
        byKey[key].linesEnd.assign(copies, kNoPart);
    }
    std::vector<Keys> keys(copies);
    for (std::size_t c = 0; c < copies; ++c) {
        const std::vector<CopyPiece>& pieces = Copy(c).pieces;
        std::size_t key = 0;
        keys[c].push_back(0);
        byKey[0].linesBegin[c] = 0;
        // Lines before the first table go to key 0. Each table piece opens key (its comparison
        // table + 1), whose lines run to the next table piece. For pieces line, line, table mapped
        // to comparison table 2, line: key 0 gets lines [0, 2), key 3 gets piece 2 and lines [3,
        // 4), and keys[c] is 0, 3.
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            if (pieces[p].table == CopyPiece::kLine) continue;
            byKey[key].linesEnd[c] = p;
            key = m_tableOfTable[c][pieces[p].table] + 1;
            keys[c].push_back(std::uint32_t(key));
            byKey[key].piece[c] = p;
            byKey[key].linesBegin[c] = p + 1;
        }
        byKey[key].linesEnd[c] = pieces.size();
    }
    const std::vector<Keys> sides(keys.begin() + 1, keys.end());
    std::vector<Keys> ignored;  // tables stand in any order for the game: no order conflicts
    // The copies' key sequences are merged and laid out into one block order, and the order
    // conflicts found between tables are dropped.
    const Keys order = LayOutRows(MergeSequences(keys[0], sides), keys[0], sides, keyCount, ignored);
    for (std::uint32_t key : order) m_blocks.push_back(std::move(byKey[key]));

    // One numbering across all blocks gives equal line text the same number everywhere.
    std::unordered_map<View, std::uint32_t> numbers;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) MergeBlockLines(b, numbers);
}

template <class Ch>
void CComparisonOf<Ch>::MergeBlockLines(std::size_t b, std::unordered_map<View, std::uint32_t>& numbers) {
    ComparedBlock& block = m_blocks[b];
    const auto lines = [&](std::size_t copy) {
        std::vector<View> out;
        if (block.linesBegin[copy] == kNoPart) return out;
        const DocumentCopy<Ch>& document = Copy(copy);
        for (std::size_t p = block.linesBegin[copy]; p < block.linesEnd[copy]; ++p)
            out.push_back(document.Slice(document.pieces[p].begin, document.pieces[p].end));
        return out;
    };
    const auto number = [&](const std::vector<View>& text) {
        Keys out;
        // emplace keeps the number of text seen before, and new text gets the next number, which
        // is the map's size before insertion.
        for (View line : text) out.push_back(numbers.emplace(line, std::uint32_t(numbers.size())).first->second);
        return out;
    };
    const std::vector<View> original = lines(0);
    const Keys base = number(original);
    std::vector<std::vector<View>> text(m_sides.size());
    std::vector<Keys> sides(m_sides.size());
    for (std::size_t s = 0; s < m_sides.size(); ++s) {
        if (block.linesBegin[s + 1] == kNoPart) {
            sides[s] = base;  // without the block, a side leaves its lines as they are
            continue;
        }
        text[s] = lines(s + 1);
        sides[s] = number(text[s]);
    }
    block.regions = MergeSequences(base, sides);

    for (std::size_t r = 0; r < block.regions.size(); ++r) {
        const SequenceRegion& region = block.regions[r];
        std::vector<char> changed(m_sides.size(), 0);
        std::optional<std::size_t> first;
        bool differ = false;
        // Only sides that changed the region count. The region conflicts when any of them holds
        // other line numbers than the first changed side, so one changed side, or several with
        // equal lines, never conflict.
        for (std::size_t s = 0; s < m_sides.size(); ++s) {
            if (!region.changed[s]) continue;
            changed[s] = 1;
            if (first && !std::equal(sides[s].begin() + std::ptrdiff_t(region.sideBegin[s]),
                                     sides[s].begin() + std::ptrdiff_t(region.sideEnd[s]),
                                     sides[*first].begin() + std::ptrdiff_t(region.sideBegin[*first]),
                                     sides[*first].begin() + std::ptrdiff_t(region.sideEnd[*first])))
                differ = true;
            if (!first) first = s;
        }
        if (differ) m_lineConflicts.push_back({b, r, OriginalLine(block, region.baseBegin), std::move(changed)});
    }
}

template <class Ch>
std::size_t CComparisonOf<Ch>::OriginalLine(const ComparedBlock& block, std::size_t line) {
    if (block.linesBegin[0] == kNoPart) return 0;
    // Built once from the original: the line number at which each piece starts, plus one past the
    // last. Pieces holding 2 and 1 line ends give 1, 3, 4.
    if (m_lineOfPiece.empty()) {
        std::size_t number = 1;
        for (const CopyPiece& piece : m_original->pieces) {
            m_lineOfPiece.push_back(number);
            number += LineEnds<Ch>(m_original->Slice(piece.begin, piece.end));
        }
        m_lineOfPiece.push_back(number);
    }
    // line counts line pieces from the block's start, so it indexes the original's pieces from
    // linesBegin[0].
    return m_lineOfPiece[block.linesBegin[0] + line];
}

template <class Ch>
std::vector<ComparisonConflict> CComparisonOf<Ch>::Conflicts() const {
    using Kind = ComparisonConflict::Kind;
    std::vector<ComparisonConflict> out;
    for (std::size_t t = 0; t < m_tables.size(); ++t) {
        const ComparedTable& table = m_tables[t];
        if (table.conflict) out.push_back({Kind::Table, t, kNoPart, kNoPart, kNoPart});
        for (std::size_t m = 0; m < table.columns.size(); ++m)
            if (table.columns[m].conflict) out.push_back({Kind::Column, t, kNoPart, m, kNoPart});
        std::size_t order = 0, cell = 0;
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            // The order and cell cursors only move forward, so they expect orderConflicts sorted
            // by first row and conflictCells sorted by row. Each row's conflicts come as order,
            // then row, then cell.
            for (; order < table.orderConflicts.size() && table.orderConflicts[order].rows.front() == r; ++order)
                out.push_back({Kind::Order, t, r, kNoPart, order});
            if (table.rows[r].conflict) out.push_back({Kind::Row, t, r, kNoPart, kNoPart});
            for (; cell < table.conflictCells.size() && table.conflictCells[cell].row == r; ++cell)
                out.push_back({Kind::Cell, t, r, table.conflictCells[cell].column, kNoPart});
        }
    }
    // Line conflicts follow every table's, with their index in the last field.
    for (std::size_t i = 0; i < m_lineConflicts.size(); ++i) out.push_back({Kind::Lines, kNoPart, kNoPart, kNoPart, i});
    return out;
}

// Only the 8-bit and 16-bit widths are instantiated.
template class CComparisonOf<char>;
template class CComparisonOf<char16_t>;

}  // namespace velquor
