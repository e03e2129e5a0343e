#include "core/mods/merged_table_writer.h"

#include "core/gamedata/compared_row.h"
#include "core/tables/table_writer.h"

#include <algorithm>

namespace velquor {
namespace {

void AppendAscii(std::u16string& out, std::string_view ascii) { out.append(ascii.begin(), ascii.end()); }

}  // namespace

std::size_t CMergedTableWriter::TableIn(std::size_t copy) const { return Place(m_comparison.Tables()[m_table], copy); }

std::size_t CMergedTableWriter::Place(const ComparedPart& part, std::size_t copy) const {
    return copy == 0 ? part.original : part.sides[copy - 1];
}

bool CMergedTableWriter::Usable(std::size_t copy) const {
    const std::size_t table = TableIn(copy);
    const DocumentCopy& document = m_comparison.Copy(copy);
    return table != kNoPart && document.lineEnd == m_lineEnd && !document.tables[table].Degenerate();
}

template <class TextOf>
std::vector<CMergedTableWriter::Candidate> CMergedTableWriter::Candidates(TextOf&& text) const {
    const std::size_t sides = m_comparison.SideCount();
    const std::optional<std::u16string_view> original = text(0);
    std::vector<Candidate> own;
    for (std::size_t s = 0; s < sides; ++s)
        if (const std::optional<std::u16string_view> found = text(s + 1)) own.push_back({s + 1, *found});
    std::vector<Candidate> out;
    const bool allShare = !own.empty() && std::all_of(own.begin(), own.end(), [&](const Candidate& candidate) {
        return SameUnits(candidate.text, own.front().text);
    });
    if (allShare) out.push_back(own.front());
    for (const Candidate& candidate : own)
        if (!original || !SameUnits(candidate.text, *original)) out.push_back(candidate);
    if (original) out.push_back({0, *original});
    return out;
}

template <class TextOf>
std::optional<CMergedTableWriter::Candidate> CMergedTableWriter::PickOne(TextOf&& text) const {
    const std::vector<Candidate> candidates = Candidates(text);
    if (candidates.empty()) return std::nullopt;
    const std::optional<std::u16string_view> original = text(0);
    // Sides that changed it in different ways: the settling side's.
    std::vector<char> changers(m_comparison.SideCount(), 0);
    bool differ = false;
    const Candidate* first = nullptr;
    for (const Candidate& candidate : candidates) {
        if (candidate.copy == 0 || (original && SameUnits(candidate.text, *original))) continue;
        changers[candidate.copy - 1] = 1;
        if (first && !SameUnits(first->text, candidate.text)) differ = true;
        if (!first) first = &candidate;
    }
    if (!differ) return candidates.front();
    const std::size_t side = m_settlement.Side(changers);
    for (const Candidate& candidate : candidates)
        if (candidate.copy == side + 1) return candidate;
    return candidates.front();
}

std::optional<std::u16string_view> CMergedTableWriter::WholeTable() const {
    const ComparedTable& table = m_comparison.Tables()[m_table];
    if (m_settlement.HasValuesGiven(m_table)) return std::nullopt;
    // A side that removed a table kept by the merge disagrees with every copy that has it.
    for (std::size_t s = 0; s < table.actions.size(); ++s)
        if (table.actions[s] == SideAction::Removed) return std::nullopt;
    const auto text = [&](std::size_t copy) -> std::optional<std::u16string_view> {
        const std::size_t t = TableIn(copy);
        if (t == kNoPart) return std::nullopt;
        const DocumentCopy& document = m_comparison.Copy(copy);
        return document.Slice(document.tables[t].begin, document.tables[t].end);
    };
    const std::vector<Candidate> candidates = Candidates(text);
    if (candidates.empty()) return std::nullopt;
    // Taken whole only where no two sides changed it in different ways.
    const std::optional<std::u16string_view> original = text(0);
    const Candidate* changed = nullptr;
    for (const Candidate& candidate : candidates) {
        if (candidate.copy == 0 || (original && SameUnits(candidate.text, *original))) continue;
        if (changed && !SameUnits(changed->text, candidate.text)) return std::nullopt;
        if (!changed) changed = &candidate;
    }
    const Candidate& taken = changed ? *changed : candidates.front();
    if (m_comparison.Copy(taken.copy).lineEnd != m_lineEnd) return std::nullopt;
    return taken.text;
}

bool CMergedTableWriter::SameColumns(std::size_t copy) const {
    const ComparedTable& table = m_comparison.Tables()[m_table];
    const std::size_t t = TableIn(copy);
    if (t == kNoPart || m_comparison.Copy(copy).tables[t].rows.columns != m_columns.size()) return false;
    for (std::size_t j = 0; j < m_columns.size(); ++j)
        if (Place(table.columns[m_columns[j]], copy) != j) return false;
    return true;
}

bool CMergedTableWriter::ReadsAs(std::size_t copy, std::size_t row, const PlacedValues& values, bool headings) const {
    const std::vector<std::u16string_view> cells = m_comparison.Copy(copy).RowCells(TableIn(copy), row);
    std::size_t next = 0;
    for (std::size_t j = 0; j < cells.size(); ++j) {
        std::u16string_view want;
        if (next < values.size() && values[next].first == j) want = values[next++].second;
        if (!(headings && j == 0) && cells[j] != want) return false;
    }
    return next == values.size();
}

CMergedTableWriter::PlacedValues CMergedTableWriter::RowValues(std::size_t row) const {
    const ComparedTable& table = m_comparison.Tables()[m_table];
    const ComparedPart& part = table.rows[row];
    PlacedValues values;
    if (!part.heading.empty()) values.emplace_back(0, part.heading);
    const PlacedValues given = m_settlement.ValuesGiven(m_table, row);
    const auto isGiven = [&](std::size_t column) {
        return std::any_of(given.begin(), given.end(), [&](const auto& value) { return value.first == column; });
    };
    const CComparedRow cells(m_copies, table, row);
    for (std::size_t column : cells.FilledColumns()) {
        if (column == 0 || m_place[column] == kNoPart || isGiven(column)) continue;
        const std::u16string_view value = m_settlement.Value(cells, column);
        if (!value.empty()) values.emplace_back(m_place[column], value);
    }
    for (const auto& [column, value] : given)
        if (column > 0 && column < m_place.size() && m_place[column] != kNoPart && !value.empty())
            values.emplace_back(m_place[column], value);
    std::sort(values.begin(), values.end());
    return values;
}

void CMergedTableWriter::WriteInWritersForm(const PlacedValues& values, std::u16string& out) const {
    std::size_t next = 0;
    WriteTableRow<char16_t>(
        out, m_columns.size(),
        [&](std::size_t column) {
            if (next < values.size() && values[next].first == column) return std::u16string(values[next++].second);
            return std::u16string();
        },
        m_lineEnd);
}

bool CMergedTableWriter::Write(std::size_t table, std::u16string& out) {
    m_table = table;
    if (const std::optional<std::u16string_view> whole = WholeTable()) {
        out += *whole;
        return out.size() <= m_limit;
    }
    const ComparedTable& t = m_comparison.Tables()[table];
    m_columns.clear();
    m_place.assign(t.columns.size(), kNoPart);
    for (std::size_t m = 0; m < t.columns.size(); ++m) {
        if (!m_settlement.ColumnKept(table, m)) continue;
        m_place[m] = m_columns.size();
        m_columns.push_back(m);
    }
    m_sameColumns.assign(m_comparison.SideCount() + 1, 0);
    for (std::size_t c = 0; c < m_sameColumns.size(); ++c) m_sameColumns[c] = Usable(c) && SameColumns(c);

    WriteHead(out);
    WriteHeadings(out);
    for (std::size_t r = 1; r < t.rows.size(); ++r) {
        if (m_settlement.RowKept(table, r)) WriteRow(r, out);
        if (out.size() > m_limit) return false;
    }
    WriteTail(out);
    return out.size() <= m_limit;
}

void CMergedTableWriter::WriteHead(std::u16string& out) const {
    const auto text = [&](std::size_t copy) -> std::optional<std::u16string_view> {
        if (!Usable(copy)) return std::nullopt;
        const DocumentCopy& document = m_comparison.Copy(copy);
        const CopyTable& found = document.tables[TableIn(copy)];
        return document.Slice(found.begin, found.HeadEnd());
    };
    if (const std::optional<Candidate> taken = PickOne(text)) {
        out += taken->text;
        return;
    }
    const std::size_t lineStart = out.size();
    AppendAscii(out, "TableStart\t");
    out += m_comparison.Tables()[m_table].heading;
    out.append(m_columns.size() - 1, u'\t');
    EndTableLine(out, lineStart, m_lineEnd);
}

void CMergedTableWriter::WriteHeadings(std::u16string& out) const {
    const ComparedTable& table = m_comparison.Tables()[m_table];
    PlacedValues values;
    for (std::size_t j = 1; j < m_columns.size(); ++j)
        if (!table.columns[m_columns[j]].heading.empty()) values.emplace_back(j, table.columns[m_columns[j]].heading);
    const auto text = [&](std::size_t copy) -> std::optional<std::u16string_view> {
        if (!Usable(copy)) return std::nullopt;
        return m_comparison.Copy(copy).RowText(TableIn(copy), 0);
    };
    for (const Candidate& candidate : Candidates(text)) {
        if (ReadsAs(candidate.copy, 0, values, true)) {
            out += candidate.text;
            return;
        }
    }
    std::size_t lineStart = out.size();
    AppendAscii(out, "ColumnHeadingsStart");
    for (std::size_t j = 1; j < m_columns.size(); ++j) {
        out += u'\t';
        out += table.columns[m_columns[j]].heading;
    }
    EndTableLine(out, lineStart, m_lineEnd);
    lineStart = out.size();
    AppendAscii(out, "RowHeadingsStart");
    out.append(m_columns.size(), u'\t');
    EndTableLine(out, lineStart, m_lineEnd);
}

void CMergedTableWriter::WriteRow(std::size_t row, std::u16string& out) const {
    const ComparedTable& table = m_comparison.Tables()[m_table];
    const ComparedPart& part = table.rows[row];
    const auto text = [&](std::size_t copy) -> std::optional<std::u16string_view> {
        const std::size_t place = Place(part, copy);
        if (place == kNoPart || !Usable(copy)) return std::nullopt;
        return m_comparison.Copy(copy).RowText(TableIn(copy), place);
    };
    // A row that one side changed alone (or none did) reads as that side's
    // (or the original's) from any copy with the kept columns.
    std::size_t alone = kNoPart;
    bool others = m_settlement.HasValuesGiven(m_table, row);
    for (std::size_t s = 0; s < part.actions.size(); ++s) {
        const SideAction action = part.actions[s];
        if (action == SideAction::Same || action == SideAction::Absent) continue;
        if (action == SideAction::Removed || alone != kNoPart) others = true;
        else alone = s;
    }
    if (!others && alone != kNoPart && m_sameColumns[alone + 1]) {
        out += *text(alone + 1);
        return;
    }
    const std::vector<Candidate> candidates = Candidates(text);
    if (!others && alone == kNoPart && part.original != kNoPart) {
        for (const Candidate& candidate : candidates) {
            if (m_sameColumns[candidate.copy]) {
                out += candidate.text;
                return;
            }
        }
    }
    const PlacedValues values = RowValues(row);
    for (const Candidate& candidate : candidates) {
        if (ReadsAs(candidate.copy, Place(part, candidate.copy), values, false)) {
            out += candidate.text;
            return;
        }
    }
    WriteInWritersForm(values, out);
}

void CMergedTableWriter::WriteTail(std::u16string& out) const {
    const auto text = [&](std::size_t copy) -> std::optional<std::u16string_view> {
        if (!Usable(copy)) return std::nullopt;
        const DocumentCopy& document = m_comparison.Copy(copy);
        const CopyTable& found = document.tables[TableIn(copy)];
        return document.Slice(found.tailBegin, found.end);
    };
    if (const std::optional<Candidate> taken = PickOne(text)) out += taken->text;
    else AppendAscii(out, "TableEnd");
}

}  // namespace velquor
