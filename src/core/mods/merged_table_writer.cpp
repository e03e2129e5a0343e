/*
 * Writes one table of a merged table document, preferring bytes copied from the original or a
 * mod's copy over text it builds itself. Write sets the current table and tries WholeTable first.
 * Otherwise it fixes the kept columns, records per copy whether that copy's table has exactly
 * those columns in that order, and then writes the head line, the headings, each kept row and the
 * tail. For each part, Candidates lists the texts worth trying and PickOne or ReadsAs chooses one;
 * if none fits, the part is written in the writer's own tab-separated form. Usable and
 * m_sameColumns decide which copies may lend bytes, so every borrowed piece ends lines as the
 * merge does.
 */
#include "core/mods/merged_table_writer.h"

#include "core/gamedata/compared_row.h"
#include "core/tables/table_writer.h"

#include <algorithm>

namespace velquor {
namespace {

template <class Ch>
void AppendAscii(std::basic_string<Ch>& out, std::string_view ascii) {
    // Each byte becomes one unit of Ch, so with char16_t the text reads the same only if it is
    // plain ASCII.
    out.append(ascii.begin(), ascii.end());
}

}  // namespace

template <class Ch>
std::size_t CMergedTableWriter<Ch>::TableIn(std::size_t copy) const {
    // The current table's index in that copy, kNoPart where the copy lacks it; Write must set
    // m_table before this is asked.
    return Place(m_comparison.Tables()[m_table], copy);
}

template <class Ch>
std::size_t CMergedTableWriter<Ch>::Place(const ComparedPart& part, std::size_t copy) const {
    // Copy 0 is the original and copy k is side k-1, the numbering Candidate uses throughout.
    return copy == 0 ? part.original : part.sides[copy - 1];
}

template <class Ch>
bool CMergedTableWriter<Ch>::Usable(std::size_t copy) const {
    const std::size_t table = TableIn(copy);
    const DocumentCopy<Ch>& document = m_comparison.Copy(copy);
    // A copy lends bytes only when it has the table, ends lines as the merge does and its table is
    // not Degenerate; otherwise its slices would bring another line ending into the merged text.
    return table != kNoPart && document.lineEnd == m_lineEnd && !document.tables[table].Degenerate();
}

template <class Ch>
template <class TextOf>
std::vector<typename CMergedTableWriter<Ch>::Candidate> CMergedTableWriter<Ch>::Candidates(TextOf&& text) const {
    const std::size_t sides = m_comparison.SideCount();
    // The original may have no such part, as with a table or row that the sides added.
    const std::optional<View> original = text(0);
    std::vector<Candidate> own;
    for (std::size_t s = 0; s < sides; ++s)
        if (const std::optional<View> found = text(s + 1)) own.push_back({s + 1, *found});
    std::vector<Candidate> out;
    // allShare needs at least one side with the part and every such side holding the same units;
    // that text is then tried first. Example: sides 1 and 2 hold x and the original holds y,
    // giving 1:x, 1:x, 2:x, 0:y.
    const bool allShare = !own.empty() && std::all_of(own.begin(), own.end(), [&](const Candidate& candidate) {
        return SameUnits<Ch>(candidate.text, own.front().text);
    });
    if (allShare) out.push_back(own.front());
    for (const Candidate& candidate : own)
        if (!original || !SameUnits<Ch>(candidate.text, *original)) out.push_back(candidate);
    // The original always comes last, so it is the final fallback.
    if (original) out.push_back({0, *original});
    return out;
}

template <class Ch>
template <class TextOf>
std::optional<typename CMergedTableWriter<Ch>::Candidate> CMergedTableWriter<Ch>::PickOne(TextOf&& text) const {
    const std::vector<Candidate> candidates = Candidates(text);
    if (candidates.empty()) return std::nullopt;
    const std::optional<View> original = text(0);
    // Sides that changed it in different ways: the settling side's.
    std::vector<char> changers(m_comparison.SideCount(), 0);
    bool differ = false;
    const Candidate* first = nullptr;
    for (const Candidate& candidate : candidates) {
        // Only sides whose text differs from the original count as changers; the original itself
        // and unchanged sides are skipped.
        if (candidate.copy == 0 || (original && SameUnits<Ch>(candidate.text, *original))) continue;
        changers[candidate.copy - 1] = 1;
        // differ turns true once two changers disagree, and changers marks every changing side for
        // the settlement to choose among.
        if (first && !SameUnits<Ch>(first->text, candidate.text)) differ = true;
        if (!first) first = &candidate;
    }
    // With no disagreement, the front candidate is the shared text, the one change, or the
    // original.
    if (!differ) return candidates.front();
    // Side answers with a side index from 0; if no candidate comes from that side, the front
    // candidate stands in.
    const std::size_t side = m_settlement.Side(changers);
    for (const Candidate& candidate : candidates)
        if (candidate.copy == side + 1) return candidate;
    return candidates.front();
}

template <class Ch>
std::optional<typename CMergedTableWriter<Ch>::View> CMergedTableWriter<Ch>::WholeTable() const {
    const ComparedTable& table = m_comparison.Tables()[m_table];
    // Values the settlement gives for this table may match no copy, so the table is then built
    // part by part.
    if (m_settlement.HasValuesGiven(m_table)) return std::nullopt;
    // A side that removed a table kept by the merge disagrees with every copy that has it.
    for (std::size_t s = 0; s < table.actions.size(); ++s)
        if (table.actions[s] == SideAction::Removed) return std::nullopt;
    // Each copy's slice runs from the table's begin to its end, the whole table including its head
    // and tail.
    const auto text = [&](std::size_t copy) -> std::optional<View> {
        const std::size_t t = TableIn(copy);
        if (t == kNoPart) return std::nullopt;
        const DocumentCopy<Ch>& document = m_comparison.Copy(copy);
        return document.Slice(document.tables[t].begin, document.tables[t].end);
    };
    const std::vector<Candidate> candidates = Candidates(text);
    if (candidates.empty()) return std::nullopt;
    // Taken whole only where no two sides changed it in different ways.
    const std::optional<View> original = text(0);
    const Candidate* changed = nullptr;
    for (const Candidate& candidate : candidates) {
        if (candidate.copy == 0 || (original && SameUnits<Ch>(candidate.text, *original))) continue;
        // Two changers holding different text means no single copy holds the merge, so the table
        // is built part by part.
        if (changed && !SameUnits<Ch>(changed->text, candidate.text)) return std::nullopt;
        if (!changed) changed = &candidate;
    }
    const Candidate& taken = changed ? *changed : candidates.front();
    // Usable is not asked here, so the taken copy's line ending is checked on its own.
    if (m_comparison.Copy(taken.copy).lineEnd != m_lineEnd) return std::nullopt;
    return taken.text;
}

template <class Ch>
bool CMergedTableWriter<Ch>::SameColumns(std::size_t copy) const {
    const ComparedTable& table = m_comparison.Tables()[m_table];
    const std::size_t t = TableIn(copy);
    // The copy must have exactly as many columns as are kept, with each kept column j at place j.
    // Example: kept comparison columns 0, 2 and 3 need a three-column table holding them at 0, 1
    // and 2; a copy that still has column 1 fails.
    if (t == kNoPart || m_comparison.Copy(copy).tables[t].rows.columns != m_columns.size()) return false;
    for (std::size_t j = 0; j < m_columns.size(); ++j)
        if (Place(table.columns[m_columns[j]], copy) != j) return false;
    return true;
}

template <class Ch>
bool CMergedTableWriter<Ch>::ReadsAs(std::size_t copy, std::size_t row, const PlacedValues& values,
                                     bool headings) const {
    const std::vector<View> cells = m_comparison.Copy(copy).RowCells(TableIn(copy), row);
    // values is sorted by place, so one cursor walks it beside the cells; any cell with no value
    // must be empty.
    std::size_t next = 0;
    for (std::size_t j = 0; j < cells.size(); ++j) {
        View want;
        if (next < values.size() && values[next].first == j) want = values[next++].second;
        // In the headings row, cell 0 is not compared.
        if (!(headings && j == 0) && cells[j] != want) return false;
    }
    // Values left over sit at places past the copy's last cell, so the row does not read as them.
    return next == values.size();
}

template <class Ch>
typename CMergedTableWriter<Ch>::PlacedValues CMergedTableWriter<Ch>::RowValues(std::size_t row) const {
    const ComparedTable& table = m_comparison.Tables()[m_table];
    PlacedValues values;
    // The row heading takes place 0 when it is not empty.
    const View heading = m_comparison.RowHeading(m_table, row);
    if (!heading.empty()) values.emplace_back(0, heading);
    const PlacedValues given = m_settlement.ValuesGiven(m_table, row);
    const auto isGiven = [&](std::size_t column) {
        return std::any_of(given.begin(), given.end(), [&](const auto& value) { return value.first == column; });
    };
    const CComparedRow<Ch> cells(m_copies, table, row);
    for (std::size_t column : cells.FilledColumns()) {
        // Column 0 is the heading, already handled; dropped columns have no place; given columns
        // are added from the settlement's list below, so none is added twice.
        if (column == 0 || m_place[column] == kNoPart || isGiven(column)) continue;
        const View value = m_settlement.Value(cells, column);
        if (!value.empty()) values.emplace_back(m_place[column], value);
    }
    for (const auto& [column, value] : given)
        if (column > 0 && column < m_place.size() && m_place[column] != kNoPart && !value.empty())
            values.emplace_back(m_place[column], value);
    // Given values were appended after the rest, so sorting by place restores the order that
    // ReadsAs and WriteInWritersForm walk in.
    std::sort(values.begin(), values.end());
    return values;
}

template <class Ch>
void CMergedTableWriter<Ch>::WriteInWritersForm(const PlacedValues& values, String& out) const {
    std::size_t next = 0;
    // The getter consumes values in order, so it yields each value only when columns are asked for
    // in ascending order; all other places get empty cells.
    WriteTableRow<Ch>(
        out, m_columns.size(),
        [&](std::size_t column) {
            if (next < values.size() && values[next].first == column) return String(values[next++].second);
            return String();
        },
        m_lineEnd);
}

template <class Ch>
bool CMergedTableWriter<Ch>::Write(std::size_t table, String& out) {
    // The helpers all read m_table, so it is set before anything else.
    m_table = table;
    if (const std::optional<View> whole = WholeTable()) {
        out += *whole;
        // A whole table can still push the text past the limit, and that is reported the same way.
        return out.size() <= m_limit;
    }
    const ComparedTable& t = m_comparison.Tables()[table];
    m_columns.clear();
    // m_place maps each comparison column to its index among the kept ones, kNoPart for dropped
    // ones. Example: five columns with 1 and 3 dropped give m_columns 0,2,4 and m_place
    // 0,none,1,none,2.
    m_place.assign(t.columns.size(), kNoPart);
    for (std::size_t m = 0; m < t.columns.size(); ++m) {
        if (!m_settlement.ColumnKept(table, m)) continue;
        m_place[m] = m_columns.size();
        m_columns.push_back(m);
    }
    // One flag per copy, with index 0 for the original.
    m_sameColumns.assign(m_comparison.SideCount() + 1, 0);
    for (std::size_t c = 0; c < m_sameColumns.size(); ++c) m_sameColumns[c] = Usable(c) && SameColumns(c);

    WriteHead(out);
    WriteHeadings(out);
    // Row 0 holds the headings, which WriteHeadings writes, so data rows start at 1; the limit is
    // checked after every row so an oversized table stops early.
    for (std::size_t r = 1; r < t.rows.size(); ++r) {
        if (m_settlement.RowKept(table, r)) WriteRow(r, out);
        if (out.size() > m_limit) return false;
    }
    WriteTail(out);
    return out.size() <= m_limit;
}

template <class Ch>
void CMergedTableWriter<Ch>::WriteHead(String& out) const {
    const auto text = [&](std::size_t copy) -> std::optional<View> {
        if (!Usable(copy)) return std::nullopt;
        const DocumentCopy<Ch>& document = m_comparison.Copy(copy);
        const CopyTable<Ch>& found = document.tables[TableIn(copy)];
        // The head is the copy's slice from the table's begin to HeadEnd.
        return document.Slice(found.begin, found.HeadEnd());
    };
    if (const std::optional<Candidate> taken = PickOne(text)) {
        out += taken->text;
        return;
    }
    // In the fallback head line, the literal is followed by the table name and one tab per kept
    // column after the first, and EndTableLine closes it with the merge's line end.
    const std::size_t lineStart = out.size();
    AppendAscii<Ch>(out, "TableStart\t");
    out += m_comparison.TableName(m_table);
    out.append(m_columns.size() - 1, Ch('\t'));
    EndTableLine(out, lineStart, m_lineEnd);
}

template <class Ch>
void CMergedTableWriter<Ch>::WriteHeadings(String& out) const {
    PlacedValues values;
    // The wanted headings are collected by place from place 1; place 0 has no heading.
    for (std::size_t j = 1; j < m_columns.size(); ++j)
        if (const View heading = m_comparison.ColumnHeading(m_table, m_columns[j]); !heading.empty())
            values.emplace_back(j, heading);
    const auto text = [&](std::size_t copy) -> std::optional<View> {
        if (!Usable(copy)) return std::nullopt;
        return m_comparison.Copy(copy).RowText(TableIn(copy), 0);
    };
    // The first candidate whose row 0 reads as the kept headings lends its bytes; a copy with
    // extra or reordered columns fails ReadsAs.
    for (const Candidate& candidate : Candidates(text)) {
        if (ReadsAs(candidate.copy, 0, values, true)) {
            out += candidate.text;
            return;
        }
    }
    // The fallback writes two lines: the kept column headings, then a row-headings line with one
    // tab per kept column.
    std::size_t lineStart = out.size();
    AppendAscii<Ch>(out, "ColumnHeadingsStart");
    for (std::size_t j = 1; j < m_columns.size(); ++j) {
        out += Ch('\t');
        out += m_comparison.ColumnHeading(m_table, m_columns[j]);
    }
    EndTableLine(out, lineStart, m_lineEnd);
    lineStart = out.size();
    AppendAscii<Ch>(out, "RowHeadingsStart");
    out.append(m_columns.size(), Ch('\t'));
    EndTableLine(out, lineStart, m_lineEnd);
}

template <class Ch>
void CMergedTableWriter<Ch>::WriteRow(std::size_t row, String& out) const {
    const ComparedTable& table = m_comparison.Tables()[m_table];
    const ComparedPart& part = table.rows[row];
    const auto text = [&](std::size_t copy) -> std::optional<View> {
        const std::size_t place = Place(part, copy);
        if (place == kNoPart || !Usable(copy)) return std::nullopt;
        return m_comparison.Copy(copy).RowText(TableIn(copy), place);
    };
    // A row that one side changed alone (or none did) reads as that side's
    // (or the original's) from any copy with the kept columns.
    std::size_t alone = kNoPart;
    // others starts true where the settlement gives values for this row, since then no single
    // side's row need hold it.
    bool others = m_settlement.HasValuesGiven(m_table, row);
    for (std::size_t s = 0; s < part.actions.size(); ++s) {
        const SideAction action = part.actions[s];
        if (action == SideAction::Same || action == SideAction::Absent) continue;
        // A removal, or a second side changing the row, makes more than one side matter; otherwise
        // the single changing side is kept in alone.
        if (action == SideAction::Removed || alone != kNoPart) others = true;
        else alone = s;
    }
    // With one changer whose columns are exactly the kept ones, its row text is taken as it
    // stands.
    if (!others && alone != kNoPart && m_sameColumns[alone + 1]) {
        out += *text(alone + 1);
        return;
    }
    const std::vector<Candidate> candidates = Candidates(text);
    // When no side changed the row and the original has it, any copy with matching columns reads
    // the same, so the first such candidate is taken.
    if (!others && alone == kNoPart && part.original != kNoPart) {
        for (const Candidate& candidate : candidates) {
            if (m_sameColumns[candidate.copy]) {
                out += candidate.text;
                return;
            }
        }
    }
    // Otherwise the merged values are built, and the first candidate whose row reads exactly as
    // them is copied; failing that, the row is written fresh.
    const PlacedValues values = RowValues(row);
    for (const Candidate& candidate : candidates) {
        if (ReadsAs(candidate.copy, Place(part, candidate.copy), values, false)) {
            out += candidate.text;
            return;
        }
    }
    WriteInWritersForm(values, out);
}

template <class Ch>
void CMergedTableWriter<Ch>::WriteTail(String& out) const {
    const auto text = [&](std::size_t copy) -> std::optional<View> {
        if (!Usable(copy)) return std::nullopt;
        const DocumentCopy<Ch>& document = m_comparison.Copy(copy);
        const CopyTable<Ch>& found = document.tables[TableIn(copy)];
        // The tail is the copy's slice from tailBegin to the table's end.
        return document.Slice(found.tailBegin, found.end);
    };
    if (const std::optional<Candidate> taken = PickOne(text)) out += taken->text;
    else AppendAscii<Ch>(out, "TableEnd");
}

// Instantiated for char and char16_t only; no other unit type is built.
template class CMergedTableWriter<char>;
template class CMergedTableWriter<char16_t>;

}  // namespace velquor
