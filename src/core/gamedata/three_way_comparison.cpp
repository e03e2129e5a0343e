#include "core/gamedata/three_way_comparison.h"

#include "core/gamedata/compared_row.h"
#include "core/gamedata/heading_keys.h"
#include "core/tables/table_document.h"
#include "core/tables/table_rows.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace velquor {
namespace {

using Keys = std::vector<std::uint32_t>;

bool SameRange(const Keys& a, std::size_t aBegin, std::size_t aEnd, const Keys& b, std::size_t bBegin,
               std::size_t bEnd) {
    return aEnd - aBegin == bEnd - bBegin &&
           std::equal(a.begin() + std::ptrdiff_t(aBegin), a.begin() + std::ptrdiff_t(aEnd),
                      b.begin() + std::ptrdiff_t(bBegin));
}

// The order of every row of every copy: where no side changed the layout the
// original's, else the layout of the sides that changed it. Where sides
// changed one place in different ways, each one's rows in side order; a row
// also stands in its original place (it may be kept, or be one a side moved
// elsewhere); the first place a side gave a row wins over that.
// Fills orderConflicts with the rows (keys) several sides added at one place
// in different ways.
Keys LayOutRows(const std::vector<SequenceRegion>& regions, const Keys& base, const std::vector<Keys>& sides,
                std::size_t keyCount, std::vector<Keys>& orderConflicts) {
    struct Placed {
        std::uint32_t key;
        bool bySide;
    };
    std::vector<Placed> placed;
    placed.reserve(base.size());
    for (const SequenceRegion& region : regions) {
        const auto place = [&](const Keys& keys, std::size_t begin, std::size_t end, bool bySide) {
            for (std::size_t i = begin; i < end; ++i) placed.push_back({keys[i], bySide});
        };
        if (!region.AnyChanged()) {
            place(base, region.baseBegin, region.baseEnd, true);
            continue;
        }
        std::vector<std::size_t> changed;
        for (std::size_t s = 0; s < sides.size(); ++s)
            if (region.changed[s]) changed.push_back(s);
        const std::size_t first = changed.front();
        const bool agree = std::all_of(changed.begin(), changed.end(), [&](std::size_t s) {
            return SameRange(sides[s], region.sideBegin[s], region.sideEnd[s], sides[first], region.sideBegin[first],
                             region.sideEnd[first]);
        });
        if (agree) {
            place(sides[first], region.sideBegin[first], region.sideEnd[first], true);
        } else {
            const std::unordered_set<std::uint32_t> there(base.begin() + std::ptrdiff_t(region.baseBegin),
                                                          base.begin() + std::ptrdiff_t(region.baseEnd));
            std::vector<Keys> added;
            for (std::size_t s : changed) {
                place(sides[s], region.sideBegin[s], region.sideEnd[s], true);
                Keys own;
                for (std::size_t i = region.sideBegin[s]; i < region.sideEnd[s]; ++i)
                    if (!there.count(sides[s][i])) own.push_back(sides[s][i]);
                if (!own.empty()) added.push_back(std::move(own));
            }
            if (added.size() >= 2 &&
                std::any_of(added.begin(), added.end(), [&](const Keys& k) { return k != added[0]; })) {
                Keys all;
                for (const Keys& own : added) all.insert(all.end(), own.begin(), own.end());
                orderConflicts.push_back(std::move(all));
            }
        }
        place(base, region.baseBegin, region.baseEnd, false);
    }
    constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
    std::vector<std::size_t> bySide(keyCount, kNowhere), anywhere(keyCount, kNowhere);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const std::uint32_t key = placed[i].key;
        if (anywhere[key] == kNowhere) anywhere[key] = i;
        if (placed[i].bySide && bySide[key] == kNowhere) bySide[key] = i;
    }
    Keys order;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const std::uint32_t key = placed[i].key;
        if ((bySide[key] != kNowhere ? bySide[key] : anywhere[key]) == i) order.push_back(key);
    }
    return order;
}

// The number of line ends in text, as the line comparison counts them.
std::size_t LineEnds(std::u16string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') ++count;
        else if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) ++count;
    }
    return count;
}

// The comparison of one table over the copies that hold it.
class CTableComparer {
public:
    CTableComparer(const std::vector<const DocumentCopy*>& copies, ComparedTable& table)
        : m_copies(copies), m_table(table), m_sides(copies.size() - 1) {}

    void Compare() {
        MatchColumns();
        MatchRows();
        CompareRows();
        SettleActions();
    }

private:
    std::size_t TableIn(std::size_t copy) const { return copy == 0 ? m_table.original : m_table.sides[copy - 1]; }

    ComparedPart NewPart(std::u16string_view heading) const {
        ComparedPart part;
        part.heading = heading;
        part.sides.assign(m_sides, kNoPart);
        part.actions.assign(m_sides, SideAction::Absent);
        return part;
    }

    void MatchColumns() {
        CHeadingKeys keys;
        std::vector<Keys> numbered(m_copies.size());
        std::vector<std::vector<std::u16string_view>> headings(m_copies.size());
        for (std::size_t c = 0; c < m_copies.size(); ++c) {
            const std::size_t t = TableIn(c);
            if (t == kNoPart) continue;
            headings[c] = m_copies[c]->ColumnHeadings(t);
            numbered[c] = keys.Number(headings[c]);
        }
        std::vector<std::size_t> columnOfKey(keys.Count(), kNoPart);
        m_table.columns.push_back(NewPart({}));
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
                    m_table.columns.push_back(NewPart(headings[c][k]));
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

    void MatchRows() {
        CHeadingKeys keys;
        std::vector<Keys> numbered(m_copies.size());
        for (std::size_t c = 0; c < m_copies.size(); ++c) {
            const std::size_t t = TableIn(c);
            if (t == kNoPart) continue;
            std::vector<std::u16string_view> headings;
            const std::size_t rows = m_copies[c]->tables[t].rows.rows.size();
            for (std::size_t r = 1; r < rows; ++r) headings.push_back(m_copies[c]->RowHeading(t, r));
            numbered[c] = keys.Number(headings);
        }
        // A side without the table leaves the layout as the original has it.
        std::vector<Keys> sides(m_sides);
        for (std::size_t s = 0; s < m_sides; ++s) sides[s] = TableIn(s + 1) != kNoPart ? numbered[s + 1] : numbered[0];
        const std::vector<SequenceRegion> regions = MergeSequences(numbered[0], sides);
        std::vector<Keys> conflicts;
        const Keys order = LayOutRows(regions, numbered[0], sides, keys.Count(), conflicts);

        std::vector<std::size_t> rowOfKey(keys.Count(), kNoPart);
        m_table.rows.push_back(NewPart({}));
        for (std::size_t c = 0; c < m_copies.size(); ++c)
            if (TableIn(c) != kNoPart && !m_copies[c]->tables[TableIn(c)].Degenerate()) SetPlace(m_table.rows[0], c, 0);
        for (std::uint32_t key : order) {
            rowOfKey[key] = m_table.rows.size();
            m_table.rows.push_back(NewPart({}));
        }
        std::vector<char> named(m_table.rows.size(), 0);
        for (std::size_t c = 0; c < m_copies.size(); ++c) {
            for (std::size_t r = 0; r < numbered[c].size(); ++r) {
                const std::size_t index = rowOfKey[numbered[c][r]];
                SetPlace(m_table.rows[index], c, r + 1);
                if (!named[index]) m_table.rows[index].heading = m_copies[c]->RowHeading(TableIn(c), r + 1);
                named[index] = 1;
            }
        }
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

    void SetPresenceActions(ComparedPart& part) const {
        for (std::size_t s = 0; s < m_sides; ++s)
            part.actions[s] = TableIn(s + 1) == kNoPart
                                  ? SideAction::Absent
                                  : ByPresence(part.original != kNoPart, part.sides[s] != kNoPart);
    }

    void CompareRows() {
        for (ComparedPart& column : m_table.columns) SetPresenceActions(column);
        m_columnChanged.assign(m_table.columns.size() * m_sides, 0);
        for (std::size_t r = 0; r < m_table.rows.size(); ++r) {
            ComparedPart& row = m_table.rows[r];
            SetPresenceActions(row);
            if (r > 0) CompareRow(r);
        }
    }

    // What a side's row line holds after the original's, when it begins
    // with all of the original's line (and a tab, or nothing, follows it).
    std::optional<std::u16string_view> CellsAfterOriginal(const ComparedPart& row, std::size_t side) const {
        const std::optional<std::u16string_view> was = m_copies[0]->RowLine(TableIn(0), row.original);
        const std::optional<std::u16string_view> now = m_copies[side + 1]->RowLine(TableIn(side + 1), row.sides[side]);
        if (!was || !now || !StartsWithUnits(*now, *was) || (now->size() > was->size() && (*now)[was->size()] != u'\t'))
            return std::nullopt;
        return now->substr(was->size());
    }

    void CompareRow(std::size_t r) {
        ComparedPart& row = m_table.rows[r];
        const DocumentCopy& original = *m_copies[0];
        // Sides whose row reads as the original's are left alone; one side
        // that only added cells after the original's line needs no other look.
        std::size_t alone = kNoPart;
        std::u16string_view added;
        bool compareCells = false;
        for (std::size_t s = 0; s < m_sides && !compareCells; ++s) {
            if (row.actions[s] == SideAction::Added) compareCells = true;
            if (row.actions[s] != SideAction::Same) continue;
            if (m_sameLayout[s] &&
                m_copies[s + 1]->RowText(TableIn(s + 1), row.sides[s]) == original.RowText(TableIn(0), row.original))
                continue;
            const std::optional<std::u16string_view> after =
                m_originalFirst[s] ? CellsAfterOriginal(row, s) : std::nullopt;
            if (after && after->find_first_not_of(u'\t') == std::u16string_view::npos) continue;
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
    void NoteAddedCells(std::size_t r, std::size_t side, std::u16string_view added) {
        ComparedPart& row = m_table.rows[r];
        const std::optional<std::u16string_view> was = m_copies[0]->RowLine(TableIn(0), row.original);
        std::size_t place = std::size_t(std::count(was->begin(), was->end(), u'\t')) + 1;
        const std::vector<std::size_t>& columns = m_table.columnsOfCopy[side + 1];
        const std::size_t first = m_table.changedCells.size();
        for (std::u16string_view cell : SplitCells<char16_t>(added.substr(1))) {
            if (!cell.empty() && place < columns.size()) {
                m_table.changedCells.push_back({r, columns[place]});
                m_columnChanged[columns[place] * m_sides + side] = 1;
                row.actions[side] = SideAction::Changed;
            }
            ++place;
        }
        std::sort(m_table.changedCells.begin() + std::ptrdiff_t(first), m_table.changedCells.end(),
                  [](const CellPlace& a, const CellPlace& b) { return a.column < b.column; });
    }

    void CompareRowCells(std::size_t r) {
        ComparedPart& row = m_table.rows[r];
        const CComparedRow cells(m_copies, m_table, r);
        for (std::size_t m : cells.FilledColumns()) {
            if (m == 0) continue;
            const std::u16string_view was = cells.OriginalCell(m);
            std::optional<std::u16string_view> first;
            bool conflict = false;
            for (std::size_t s = 0; s < m_sides; ++s) {
                const std::optional<std::u16string_view> now = cells.SideCell(s, m);
                if (!now || *now == was) continue;
                if (first && *first != *now) conflict = true;
                if (!first) first = now;
                if (row.actions[s] == SideAction::Same) row.actions[s] = SideAction::Changed;
                m_columnChanged[m * m_sides + s] = 1;
            }
            if (!first) continue;
            m_table.changedCells.push_back({r, m});
            if (conflict) m_table.conflictCells.push_back({r, m});
        }
    }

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
                if (column.actions[s] == SideAction::Same && m_columnChanged[m * m_sides + s])
                    column.actions[s] = SideAction::Changed;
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
            if (m_table.actions[s] == SideAction::Same && sideChanged[s]) m_table.actions[s] = SideAction::Changed;
        }
        m_table.conflict = RemovedAndChanged(m_table);
    }

    const std::vector<const DocumentCopy*>& m_copies;
    ComparedTable& m_table;
    std::size_t m_sides;
    std::vector<char> m_sameLayout;
    std::vector<char> m_originalFirst;  // per side: its columns begin with the original's, in order
    std::vector<char> m_columnChanged;  // per column, per side
};

}  // namespace

CellClass ClassifyCell(std::u16string_view original, const std::vector<std::optional<std::u16string_view>>& sides) {
    const std::u16string_view* first = nullptr;
    std::size_t changers = 0;
    for (const std::optional<std::u16string_view>& value : sides) {
        if (!value || *value == original) continue;
        if (first && *value != *first) return CellClass::Conflict;
        first = &*value;
        ++changers;
    }
    if (changers == 0) return CellClass::Unchanged;
    return changers == 1 ? CellClass::ChangedByOne : CellClass::ChangedSame;
}

std::size_t SettlingSide(const std::vector<char>& takingPart, std::optional<std::size_t> preferred) {
    if (preferred && *preferred < takingPart.size() && takingPart[*preferred]) return *preferred;
    for (std::size_t s = takingPart.size(); s > 0; --s)
        if (takingPart[s - 1]) return s - 1;
    return kNoPart;
}

CThreeWayComparison::CThreeWayComparison(std::optional<std::string> original,
                                         std::vector<std::optional<std::string>> sides) {
    std::optional<TextContent> originalText;
    if (original) originalText = DecodeText(std::move(*original));
    std::vector<std::optional<TextContent>> sideTexts;
    for (std::optional<std::string>& side : sides)
        sideTexts.push_back(side ? std::optional<TextContent>(DecodeText(std::move(*side))) : std::nullopt);

    // By cells when every copy there is holds tables; a missing original holds none to compare.
    m_byCells = !originalText || IsTableText(*originalText);
    for (const std::optional<TextContent>& side : sideTexts)
        if (side && !IsTableText(*side)) m_byCells = false;
    auto originalCopy = std::make_shared<DocumentCopy>();
    if (originalText) *originalCopy = ReadDocumentCopy(std::move(*originalText), m_byCells);
    else originalCopy->byTables = m_byCells;
    m_original = originalCopy;
    for (std::optional<TextContent>& side : sideTexts)
        m_sides.push_back(side ? std::make_shared<const DocumentCopy>(ReadDocumentCopy(std::move(*side), m_byCells))
                               : m_original);
    for (const auto& side : m_sides)
        if (side->present != m_sides[0]->present || side->encoding != m_sides[0]->encoding ||
            side->strayByte != m_sides[0]->strayByte || side->text != m_sides[0]->text)
            m_sidesAgree = false;
    if (m_byCells) CompareTables();
    CompareBlocks();
}

void CThreeWayComparison::CompareTables() {
    const std::size_t sides = m_sides.size();
    const std::vector<const DocumentCopy*> copies = Copies();

    CHeadingKeys names;
    std::vector<std::size_t> tableOfKey;
    m_tableOfTable.assign(copies.size(), {});
    for (std::size_t c = 0; c < copies.size(); ++c) {
        std::vector<std::u16string_view> headings;
        for (const CopyTable& table : copies[c]->tables) headings.push_back(table.name);
        const Keys keys = names.Number(headings);
        tableOfKey.resize(names.Count(), kNoPart);
        for (std::size_t t = 0; t < keys.size(); ++t) {
            std::size_t& index = tableOfKey[keys[t]];
            if (index == kNoPart) {
                index = m_tables.size();
                ComparedTable table;
                table.heading = copies[c]->tables[t].name;
                table.sides.assign(sides, kNoPart);
                table.actions.assign(sides, SideAction::Absent);
                m_tables.push_back(std::move(table));
            }
            if (c == 0) m_tables[index].original = t;
            else m_tables[index].sides[c - 1] = t;
            m_tableOfTable[c].push_back(index);
        }
    }
    for (ComparedTable& table : m_tables) CTableComparer(copies, table).Compare();
}

void CThreeWayComparison::CompareBlocks() {
    const std::size_t copies = m_sides.size() + 1;
    // Block 0 holds the lines before the first table, block t + 1 the comparison's table t.
    const std::size_t keyCount = m_tables.size() + 1;
    std::vector<ComparedBlock> byKey(keyCount);
    for (std::size_t key = 0; key < keyCount; ++key) {
        byKey[key].table = key == 0 ? kNoPart : key - 1;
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
    const Keys order = LayOutRows(MergeSequences(keys[0], sides), keys[0], sides, keyCount, ignored);
    for (std::uint32_t key : order) m_blocks.push_back(std::move(byKey[key]));

    std::unordered_map<std::u16string_view, std::uint32_t> numbers;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) MergeBlockLines(b, numbers);
}

void CThreeWayComparison::MergeBlockLines(std::size_t b,
                                          std::unordered_map<std::u16string_view, std::uint32_t>& numbers) {
    ComparedBlock& block = m_blocks[b];
    const auto lines = [&](std::size_t copy) {
        std::vector<std::u16string_view> out;
        if (block.linesBegin[copy] == kNoPart) return out;
        const DocumentCopy& document = Copy(copy);
        for (std::size_t p = block.linesBegin[copy]; p < block.linesEnd[copy]; ++p)
            out.push_back(document.Slice(document.pieces[p].begin, document.pieces[p].end));
        return out;
    };
    const auto number = [&](const std::vector<std::u16string_view>& text) {
        Keys out;
        for (std::u16string_view line : text)
            out.push_back(numbers.emplace(line, std::uint32_t(numbers.size())).first->second);
        return out;
    };
    const std::vector<std::u16string_view> original = lines(0);
    const Keys base = number(original);
    std::vector<std::vector<std::u16string_view>> text(m_sides.size());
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

std::size_t CThreeWayComparison::OriginalLine(const ComparedBlock& block, std::size_t line) {
    if (block.linesBegin[0] == kNoPart) return 0;
    if (m_lineOfPiece.empty()) {
        std::size_t number = 1;
        for (const CopyPiece& piece : m_original->pieces) {
            m_lineOfPiece.push_back(number);
            number += LineEnds(m_original->Slice(piece.begin, piece.end));
        }
        m_lineOfPiece.push_back(number);
    }
    return m_lineOfPiece[block.linesBegin[0] + line];
}

std::vector<const DocumentCopy*> CThreeWayComparison::Copies() const {
    std::vector<const DocumentCopy*> copies{m_original.get()};
    for (const auto& side : m_sides) copies.push_back(side.get());
    return copies;
}

ComparedCell CThreeWayComparison::Cell(std::size_t table, std::size_t row, std::size_t column) const {
    if (table >= m_tables.size() || row >= m_tables[table].rows.size()) return {};
    return CComparedRow(Copies(), m_tables[table], row).Cell(column);
}

std::vector<ComparedCell> CThreeWayComparison::RowCells(std::size_t table, std::size_t row) const {
    if (table >= m_tables.size() || row >= m_tables[table].rows.size()) return {};
    const CComparedRow cells(Copies(), m_tables[table], row);
    std::vector<ComparedCell> out;
    for (std::size_t m = 0; m < m_tables[table].columns.size(); ++m) out.push_back(cells.Cell(m));
    return out;
}

std::vector<std::pair<std::size_t, ComparedCell>> CThreeWayComparison::FilledRowCells(std::size_t table,
                                                                                      std::size_t row) const {
    if (table >= m_tables.size() || row >= m_tables[table].rows.size()) return {};
    const CComparedRow cells(Copies(), m_tables[table], row);
    std::vector<std::pair<std::size_t, ComparedCell>> out;
    for (std::size_t m : cells.FilledColumns()) out.emplace_back(m, cells.Cell(m));
    return out;
}

std::vector<ComparisonConflict> CThreeWayComparison::Conflicts() const {
    using Kind = ComparisonConflict::Kind;
    std::vector<ComparisonConflict> out;
    for (std::size_t t = 0; t < m_tables.size(); ++t) {
        const ComparedTable& table = m_tables[t];
        if (table.conflict) out.push_back({Kind::Table, t, kNoPart, kNoPart, kNoPart});
        for (std::size_t m = 0; m < table.columns.size(); ++m)
            if (table.columns[m].conflict) out.push_back({Kind::Column, t, kNoPart, m, kNoPart});
        std::size_t order = 0, cell = 0;
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            for (; order < table.orderConflicts.size() && table.orderConflicts[order].rows.front() == r; ++order)
                out.push_back({Kind::Order, t, r, kNoPart, order});
            if (table.rows[r].conflict) out.push_back({Kind::Row, t, r, kNoPart, kNoPart});
            for (; cell < table.conflictCells.size() && table.conflictCells[cell].row == r; ++cell)
                out.push_back({Kind::Cell, t, r, table.conflictCells[cell].column, kNoPart});
        }
    }
    for (std::size_t i = 0; i < m_lineConflicts.size(); ++i) out.push_back({Kind::Lines, kNoPart, kNoPart, kNoPart, i});
    return out;
}

}  // namespace velquor
