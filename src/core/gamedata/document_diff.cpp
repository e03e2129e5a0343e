/*
 * Compares two documents for velquor-cli's diff output. Table documents are compared by pairing
 * their tables, columns and rows, collecting TableDifference records with line numbers. Other
 * texts get a unified line diff built from the blocks DiffLines returns. DiffDocuments and
 * CountDocumentDifferences decode both byte strings and use the table comparison only when both
 * are tables. Otherwise they fall back to the line diff, which the count then parses back line by
 * line.
 */
#include "core/gamedata/document_diff.h"

#include "core/tables/table_comparison.h"
#include "core/tables/table_document.h"
#include "core/text/line_diff.h"
#include "core/text/text_codec.h"

#include <algorithm>

namespace velquor {
namespace {

// These unchanged lines are shown around each change. Blocks no more than twice this apart are
// merged into one hunk.
constexpr std::size_t kContextLines = 3;

// The line of a row; 0 where there is none.
std::size_t LineOf(const std::vector<std::vector<std::size_t>>& lines, std::size_t table, std::size_t row) {
    // A table or row with no recorded line gets 0, the "no line" value of TableDifference.
    return table < lines.size() && row < lines[table].size() ? lines[table][row] : 0;
}

struct DocumentLines {
    std::vector<std::vector<std::size_t>> original;
    std::vector<std::vector<std::size_t>> changed;
};

// Records removed columns, then added columns, then rows in the changed table's order, then
// removed rows. Column 0 and row 0 hold the headings and are never reported as cells.
void CompareTables(const CTableDocument& original, const CTableDocument& changed, std::size_t changedTable,
                   std::size_t originalTable, const DocumentLines& lines, std::vector<TableDifference>& out) {
    using Kind = TableDifference::Kind;
    const std::u16string name = changed.Name(changedTable);
    const TableCorrespondence match = MatchTable(original, originalTable, changed, changedTable);
    const auto lineA = [&](std::size_t row) { return LineOf(lines.original, originalTable, row); };
    const auto lineB = [&](std::size_t row) { return LineOf(lines.changed, changedTable, row); };
    // Column 0 is the row-heading column, so it is never reported as removed.
    for (std::size_t column : match.columnsOnlyInOriginal)
        if (column > 0)
            out.push_back(
                {Kind::ColumnRemoved, name, {}, original.Cell(originalTable, 0, column), {}, {}, lineA(0), 0});
    for (std::size_t column = 1; column < match.originalColumnOf.size(); ++column)
        if (match.originalColumnOf[column] == kUnpaired)
            out.push_back({Kind::ColumnAdded, name, {}, changed.Cell(changedTable, 0, column), {}, {}, 0, lineB(0)});
    // Row 0 is the heading row, so rows start at 1. A paired row's differing cells are located at
    // its own line and its original row's line.
    for (std::size_t row = 1; row < match.originalRowOf.size(); ++row) {
        const std::u16string heading = changed.Cell(changedTable, row, 0);
        if (match.originalRowOf[row] == kUnpaired) {
            out.push_back({Kind::RowAdded, name, heading, {}, {}, {}, 0, lineB(row)});
            continue;
        }
        for (std::size_t column = 1; column < match.originalColumnOf.size(); ++column) {
            // Only cells found to differ are reported; any other comparison result is passed over.
            if (CompareCell(match, original, changed, row, column) != CellComparison::Differs) continue;
            out.push_back({Kind::Cell, name, heading, changed.Cell(changedTable, 0, column),
                           OriginalCell(match, original, row, column), changed.Cell(changedTable, row, column),
                           lineA(match.originalRowOf[row]), lineB(row)});
        }
    }
    // Row 0 is excluded here too, since it holds the headings.
    for (std::size_t row : match.rowsOnlyInOriginal)
        if (row > 0)
            out.push_back({Kind::RowRemoved, name, original.Cell(originalTable, row, 0), {}, {}, {}, lineA(row), 0});
}

// "start,count" of a unified diff range: a range of one line is its line
// alone, an empty range names the line before it.
std::string Range(std::size_t begin, std::size_t count) {
    // For example, begin 4 (0-based) with count 1 gives "5", and count 3 gives "5,3". Count 0
    // gives "4,0", which names the line before the empty range.
    if (count == 1) return std::to_string(begin + 1);
    return std::to_string(count == 0 ? begin : begin + 1) + "," + std::to_string(count);
}

}  // namespace

std::vector<TableDifference> CompareTableDocuments(const CTableDocument& original, const CTableDocument& changed) {
    using Kind = TableDifference::Kind;
    std::vector<TableDifference> out;
    // Each document's row lines are computed once and shared by every table.
    const DocumentLines lines{original.RowLines(), changed.RowLines()};
    const TablePairing pairing = PairTables(original, changed);
    // Tables are visited in the changed document's file order. Unpaired ones are reported as
    // added, at their heading row's line.
    for (std::size_t table = 0; table < pairing.originalOf.size(); ++table) {
        if (pairing.originalOf[table] == kUnpaired)
            out.push_back({Kind::TableAdded, changed.Name(table), {}, {}, {}, {}, 0, LineOf(lines.changed, table, 0)});
        else CompareTables(original, changed, table, pairing.originalOf[table], lines, out);
    }
    // Tables only the original has come last.
    for (std::size_t table : pairing.onlyInOriginal)
        out.push_back({Kind::TableRemoved, original.Name(table), {}, {}, {}, {}, LineOf(lines.original, table, 0), 0});
    return out;
}

std::string FormatTableDifferences(const std::vector<TableDifference>& differences) {
    using Kind = TableDifference::Kind;
    std::string out;
    for (const TableDifference& d : differences) {
        const std::string table = Utf16ToUtf8(d.table);
        switch (d.kind) {
        case Kind::Cell:
            out += "cell\t" + table + '\t' + Utf16ToUtf8(d.row) + '\t' + Utf16ToUtf8(d.column) + '\t' +
                   Utf16ToUtf8(d.original) + '\t' + Utf16ToUtf8(d.changed);
            break;
        case Kind::RowAdded: out += "row+\t" + table + '\t' + Utf16ToUtf8(d.row); break;
        case Kind::RowRemoved: out += "row-\t" + table + '\t' + Utf16ToUtf8(d.row); break;
        case Kind::ColumnAdded: out += "column+\t" + table + '\t' + Utf16ToUtf8(d.column); break;
        case Kind::ColumnRemoved: out += "column-\t" + table + '\t' + Utf16ToUtf8(d.column); break;
        case Kind::TableAdded: out += "table+\t" + table; break;
        case Kind::TableRemoved: out += "table-\t" + table; break;
        }
        // Every record ends with a line end, the last one included.
        out += '\n';
    }
    return out;
}

std::string UnifiedLineDiff(std::u16string_view original, std::u16string_view changed, std::string_view originalLabel,
                            std::string_view changedLabel) {
    const TextLines a = SplitLines(original), b = SplitLines(changed);
    // A last line without a line end is compared as a line of its own kind.
    std::vector<std::u16string_view> keysA = a.lines, keysB = b.lines;
    std::u16string lastA, lastB;
    // Appending U+FFFF makes a last line without a line end compare unequal to the same text with
    // one. The key is held in lastA so its view stays valid through DiffLines.
    if (!a.lines.empty() && !a.endsWithLineEnd) keysA.back() = lastA = std::u16string(a.lines.back()) + u'\uFFFF';
    if (!b.lines.empty() && !b.endsWithLineEnd) keysB.back() = lastB = std::u16string(b.lines.back()) + u'\uFFFF';
    const std::vector<LineBlock> blocks = DiffLines(keysA, keysB);
    // Equal lines give an empty string, with no headers.
    if (blocks.empty()) return {};

    std::string out = "--- " + std::string(originalLabel) + "\n+++ " + std::string(changedLabel) + "\n";
    const auto line = [&out](char mark, const TextLines& lines, std::size_t index) {
        out += mark;
        out += Utf16ToUtf8(lines.lines[index]);
        out += '\n';
        // The marker follows the final line of whichever side has no line end, whether that line
        // is context, removed or added.
        if (index + 1 == lines.lines.size() && !lines.endsWithLineEnd) out += "\\ No newline at end of file\n";
    };
    for (std::size_t first = 0; first < blocks.size();) {
        // Blocks closer than twice the context share one hunk.
        std::size_t last = first;
        while (last + 1 < blocks.size() &&
               blocks[last + 1].originalBegin - (blocks[last].originalBegin + blocks[last].originalCount) <=
                   2 * kContextLines)
            ++last;
        const std::size_t lead = std::min(kContextLines, blocks[first].originalBegin);
        const std::size_t aBegin = blocks[first].originalBegin - lead, bBegin = blocks[first].changedBegin - lead;
        const std::size_t aStop = blocks[last].originalBegin + blocks[last].originalCount;
        // The trail is cut short near the end of the original. The changed side's end uses the
        // same trail, because the lines after a block are common to both.
        const std::size_t trail = std::min(kContextLines, a.lines.size() - aStop);
        const std::size_t aEnd = aStop + trail;
        const std::size_t bEnd = blocks[last].changedBegin + blocks[last].changedCount + trail;
        // For example, aBegin 2 and aEnd 9 print "-3,7".
        out += "@@ -" + Range(aBegin, aEnd - aBegin) + " +" + Range(bBegin, bEnd - bBegin) + " @@\n";
        std::size_t i = aBegin;
        for (std::size_t k = first; k <= last; ++k) {
            const LineBlock& block = blocks[k];
            // Lines between blocks are shared, so they are printed from the original as context.
            for (; i < block.originalBegin; ++i) line(' ', a, i);
            for (std::size_t n = 0; n < block.originalCount; ++n) line('-', a, block.originalBegin + n);
            for (std::size_t n = 0; n < block.changedCount; ++n) line('+', b, block.changedBegin + n);
            // Moves past the removed lines, onto the original's next unchanged line.
            i = block.originalBegin + block.originalCount;
        }
        for (; i < aEnd; ++i) line(' ', a, i);
        first = last + 1;
    }
    return out;
}

std::string DiffDocuments(std::string originalBytes, std::string changedBytes, std::string_view originalLabel,
                          std::string_view changedLabel) {
    TextContent original = DecodeText(std::move(originalBytes));
    TextContent changed = DecodeText(std::move(changedBytes));
    // The table comparison needs both sides to be tables; if only one is, the texts are diffed by
    // line.
    if (IsTableText(original) && IsTableText(changed)) {
        const std::unique_ptr<CTableDocument> a = CTableDocument::Read(std::move(original));
        const std::unique_ptr<CTableDocument> b = CTableDocument::Read(std::move(changed));
        return FormatTableDifferences(CompareTableDocuments(*a, *b));
    }
    return UnifiedLineDiff(TextUnits(original), TextUnits(changed), originalLabel, changedLabel);
}

DifferenceCount CountDocumentDifferences(std::string originalBytes, std::string changedBytes) {
    TextContent original = DecodeText(std::move(originalBytes));
    TextContent changed = DecodeText(std::move(changedBytes));
    DifferenceCount count;
    if (IsTableText(original) && IsTableText(changed)) {
        count.tables = true;
        const std::unique_ptr<CTableDocument> a = CTableDocument::Read(std::move(original));
        const std::unique_ptr<CTableDocument> b = CTableDocument::Read(std::move(changed));
        for (const TableDifference& difference : CompareTableDocuments(*a, *b))
            ++(difference.kind == TableDifference::Kind::Cell ? count.cells : count.other);
        return count;
    }
    // A run of removed and added lines is as many changed lines as its longer side.
    const std::string diff = UnifiedLineDiff(TextUnits(original), TextUnits(changed), "", "");
    std::size_t removed = 0, added = 0;
    std::size_t start = 0;
    // An empty diff has no lines, which leaves lines at 0.
    for (std::size_t index = 0; start < diff.size(); ++index) {
        std::size_t end = diff.find('\n', start);
        if (end == std::string::npos) end = diff.size();
        const std::string_view line(diff.data() + start, end - start);
        start = end + 1;
        const bool header = index < 2;  // "--- " and "+++ "
        // The two header lines also start with '-' and '+', so the index keeps them out of the
        // runs.
        if (!header && line.starts_with('-')) ++removed;
        else if (!header && line.starts_with('+')) ++added;
        else if (!line.starts_with('\\')) {
            count.lines += std::max(removed, added);
            removed = added = 0;
        }
    }
    // Counts the run that ends the diff, which nothing else closes.
    count.lines += std::max(removed, added);
    return count;
}

}  // namespace velquor
