/*
 * Turns a three-way comparison's conflicts into tab-separated lines. ConflictLine writes the part
 * common to one conflict by its kind, looking up the table, row, column or line conflict through
 * the indices the conflict carries. FormatConflicts ends each line, and FormatSettledConflicts
 * appends what the merge took. FormatFileConflicts first decides whether the sides differ at all,
 * and it uses a comparison only when no copy is lost and the comparison works by cells. Otherwise
 * it falls back to a single "file" line. Headings and values pass through ReportField, so no field
 * breaks the line's layout.
 */
#include "core/mods/conflict_report.h"

#include "core/text/text_codec.h"

#include <algorithm>

namespace velquor {
namespace {

std::string Field(std::u16string_view text) { return ReportField(Utf16ToUtf8(text)); }

// Added and Changed both print "changed"; any other action prints "same".
const char* State(SideAction action) {
    switch (action) {
    case SideAction::Removed: return "removed";
    case SideAction::Changed:
    case SideAction::Added: return "changed";
    default: return "same";
    }
}

std::string States(const ComparedPart& part) {
    std::string out;
    // One field per entry of part.actions, each led by its tab.
    for (SideAction action : part.actions) out += std::string("\t") + State(action);
    return out;
}

// The line of one conflict, without its line end.
std::string ConflictLine(const CThreeWayComparison& comparison, const ComparisonConflict& conflict,
                         std::string_view path) {
    using Kind = ComparisonConflict::Kind;
    const std::string start = std::string(path);
    if (conflict.kind == Kind::Lines) {
        const LineConflict& lines = comparison.LineConflicts()[conflict.index];
        std::string out = "lines\t" + start + "\t" + std::to_string(lines.line);
        // One char per side; a nonzero value means that side changed the lines.
        for (char changed : lines.changed) out += changed ? "\tchanged" : "\tsame";
        return out;
    }
    const ComparedTable& table = comparison.Tables()[conflict.table];
    const std::string name = Field(comparison.TableName(conflict.table));
    switch (conflict.kind) {
    case Kind::Table: return "table\t" + start + "\t" + name + States(table);
    case Kind::Column:
        return "column\t" + start + "\t" + name + "\t" +
               Field(comparison.ColumnHeading(conflict.table, conflict.column)) +
               States(table.columns[conflict.column]);
    case Kind::Row:
        return "row\t" + start + "\t" + name + "\t" + Field(comparison.RowHeading(conflict.table, conflict.row)) +
               States(table.rows[conflict.row]);
    case Kind::Order: {
        std::string out = "order\t" + start + "\t" + name;
        for (std::size_t row : table.orderConflicts[conflict.index].rows)
            out += "\t" + Field(comparison.RowHeading(conflict.table, row));
        return out;
    }
    // Covers Cell and any kind not listed above.
    default: {
        const ComparedCell cell = comparison.Cell(conflict.table, conflict.row, conflict.column);
        std::string out =
            "cell\t" + start + "\t" + name + "\t" + Field(comparison.RowHeading(conflict.table, conflict.row)) + "\t" +
            Field(comparison.ColumnHeading(conflict.table, conflict.column)) + "\t" + Field(cell.original);
        for (const std::optional<std::u16string>& value : cell.sides)
            out += "\t" + Field(value ? *value : cell.original);
        return out;
    }
    }
}

}  // namespace

std::string ReportField(std::string_view utf8) {
    std::string field(utf8);
    // Each such char becomes one space, so a CR LF pair becomes two spaces and the field keeps its
    // length.
    std::replace_if(
        field.begin(), field.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return field;
}

std::string FormatConflicts(const CThreeWayComparison& comparison, std::string_view path) {
    std::string out;
    for (const ComparisonConflict& conflict : comparison.Conflicts())
        out += ConflictLine(comparison, conflict, path) + "\n";
    return out;
}

std::string FormatFileConflicts(std::optional<std::string> original, std::vector<std::optional<std::string>> copies,
                                const std::vector<bool>& lost, const std::vector<std::string>& sideNames,
                                std::string_view path) {
    // The sides that changed the file, and whether they did so in different ways.
    std::vector<std::size_t> named;
    for (std::size_t s = 0; s < copies.size(); ++s)
        if ((copies[s] && copies[s] != original) || (s < lost.size() && lost[s])) named.push_back(s);
    const bool anyLost = std::find(lost.begin(), lost.end(), true) != lost.end();
    // With original "a" and copies {"b","b",none}, sides 0 and 1 are named and agree, so there is
    // no line. With {"b","c"} they differ. With none named, any_of is false.
    const bool differ = anyLost || std::any_of(named.begin(), named.end(),
                                               [&](std::size_t s) { return copies[s] != copies[named.front()]; });
    if (!differ) return {};
    if (!anyLost) {
        const CThreeWayComparison comparison(std::move(original), std::move(copies));
        // A comparison that does not work by cells falls through to the single "file" line.
        if (comparison.ByCells()) return FormatConflicts(comparison, path);
    }
    std::string out = "file\t" + std::string(path);
    // A side beyond sideNames gets an empty field.
    for (std::size_t s : named) out += "\t" + ReportField(s < sideNames.size() ? sideNames[s] : std::string());
    return out + "\n";
}

std::string FormatSettledConflicts(const CThreeWayComparison& comparison, const std::vector<SettledConflict>& settled,
                                   std::string_view path) {
    using Kind = ComparisonConflict::Kind;
    std::string out;
    for (const SettledConflict& one : settled) {
        out += ConflictLine(comparison, one.conflict, path);
        switch (one.conflict.kind) {
        case Kind::Order: break;
        case Kind::Cell: out += "\t" + Field(one.value); break;
        // side counts from 0 and is printed from 1.
        case Kind::Lines: out += "\t" + std::to_string(one.side + 1); break;
        // Row, column and table conflicts say whether the entry was kept.
        default: out += one.kept ? "\tkept" : "\tremoved";
        }
        out += "\n";
    }
    return out;
}

}  // namespace velquor
