/*
 * Finds the row lines of one table between its marker lines and builds TableRows, which records
 * each row by its offsets in the document and cuts cells out when asked. ReadTableRows walks the
 * lines once, looking for a whole cell reading "RowHeadingsStart". Cells before that word are held
 * back and overlaid by the next line's cells into a merged row, whose strings are stored in
 * TableRows::merged. Line ends are found forward and line starts backward by the same LF or CR LF
 * rule, and every routine is a template for char and char16_t text.
 */
#include "core/tables/table_rows.h"

#include "core/tables/text_search.h"

#include <algorithm>

namespace velquor {
namespace {

// Used to step back from span.end, which the reader takes as lying just past the end word.
constexpr std::size_t kEndWord = 8;  // "TableEnd"

// Where the line end at or after from begins (before limit), or kNotFound.
// In a CR LF document a lone CR or LF is an ordinary character.
template <class Ch>
std::size_t NextLineEnd(std::basic_string_view<Ch> text, std::size_t from, std::size_t limit, TableLineEnd lineEnd) {
    std::size_t at = from;
    for (;;) {
        const std::size_t feed = FindCharIn<Ch>(text, Ch('\n'), at, limit);
        if (feed == kNotFound) return kNotFound;
        if (lineEnd == TableLineEnd::Lf) return feed;
        // The CR must lie at or after from, so a CR just before the search start is not taken as
        // part of this line end.
        if (feed > from && text[feed - 1] == Ch('\r')) return feed - 1;
        // A lone LF in CR LF text is passed over.
        at = feed + 1;
    }
}

// The start of the line that holds position at: just past the last line end
// that ends at or before it, searched no further back than floor.
template <class Ch>
std::size_t LineStartBefore(std::basic_string_view<Ch> text, std::size_t at, std::size_t floor, TableLineEnd lineEnd) {
    for (std::size_t i = at; i > floor; --i) {
        if (text[i - 1] != Ch('\n')) continue;
        if (lineEnd == TableLineEnd::Lf) return i;
        // The CR must lie at or after floor for the pair to count.
        if (i - 1 > floor && text[i - 2] == Ch('\r')) return i;
    }
    return kNotFound;
}

// The index of the rightmost non-empty cell of a line, or kNotFound.
template <class Ch>
std::size_t LastFilledColumn(std::basic_string_view<Ch> line) {
    // Trailing tabs only mark empty cells and are stripped; the tabs before the last kept
    // character give its column. Example: "a<tab>b<tab><tab>" strips to "a<tab>b", one tab, column
    // 1.
    std::size_t filled = line.size();
    while (filled > 0 && line[filled - 1] == Ch('\t')) --filled;
    if (filled == 0) return kNotFound;
    return static_cast<std::size_t>(std::count(line.begin(), line.begin() + filled, Ch('\t')));
}

}  // namespace

template <class Ch>
std::basic_string_view<Ch> CellOfLine(std::basic_string_view<Ch> line, std::size_t column) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < column; ++i) {
        const std::size_t tab = FindCharIn<Ch>(line, Ch('\t'), begin, line.size());
        // A line with fewer tabs than column has no such cell, read as empty.
        if (tab == kNotFound) return {};
        begin = tab + 1;
    }
    const std::size_t tab = FindCharIn<Ch>(line, Ch('\t'), begin, line.size());
    return line.substr(begin, (tab == kNotFound ? line.size() : tab) - begin);
}

template <class Ch>
std::vector<std::basic_string_view<Ch>> SplitCells(std::basic_string_view<Ch> line) {
    std::vector<std::basic_string_view<Ch>> cells;
    std::size_t begin = 0;
    // The loop stops at the line's end, so a final tab starts no cell, while two tabs in a row
    // give an empty cell between them.
    while (begin < line.size()) {
        std::size_t tab = FindCharIn<Ch>(line, Ch('\t'), begin, line.size());
        if (tab == kNotFound) tab = line.size();
        cells.push_back(line.substr(begin, tab - begin));
        begin = tab + 1;
    }
    return cells;
}

template <class Ch>
std::basic_string_view<Ch> TableRows<Ch>::FileCell(std::basic_string_view<Ch> document, std::size_t row,
                                                   std::size_t column) const {
    if (row >= rows.size()) return {};
    const TableRow& source = rows[row];
    // Merged rows read from their stored strings, since their cells come from several lines.
    if (source.merged != TableRow::kOwnLine) {
        const auto& cells = merged[source.merged];
        return column < cells.size() ? std::basic_string_view<Ch>(cells[column]) : std::basic_string_view<Ch>();
    }
    // The column is not checked against columns, so cells past K are read as the line holds them.
    return CellOfLine<Ch>(document.substr(source.begin, source.end - source.begin), column);
}

template <class Ch>
std::basic_string_view<Ch> TableRows<Ch>::Cell(std::basic_string_view<Ch> document, std::size_t row,
                                               std::size_t column) const {
    if (row >= rows.size() || column >= columns || (row == 0 && column == 0)) return {};
    return FileCell(document, row, column);
}

template <class Ch>
TableRows<Ch> ReadTableRows(std::basic_string_view<Ch> document, const TableSpan<Ch>& span, TableLineEnd lineEnd,
                            RowsWidth width) {
    TableRows<Ch> table;
    // endWord is where the end word begins; row lines are searched only before it.
    const std::size_t endWord = span.end - kEndWord;
    const std::size_t lineEndSize = LineEndLength(lineEnd);

    // span.begin starts the start marker's line; with no line end after it before the end word,
    // the table has no rows and one column.
    const std::size_t firstLineEnd = NextLineEnd<Ch>(document, span.begin, endWord, lineEnd);
    if (firstLineEnd == kNotFound) return table;
    const std::size_t rowsBegin = firstLineEnd + lineEndSize;
    // rowsEnd is the start of the line holding the end word, so text before that word on its line
    // is not a row.
    const std::size_t rowsEnd = LineStartBefore<Ch>(document, endWord, rowsBegin, lineEnd);
    if (rowsEnd == kNotFound || rowsEnd <= rowsBegin) return table;

    const std::basic_string<Ch> skipWord = Widen<Ch>("RowHeadingsStart");
    // One finder over the whole document serves every line, searched from each line's start.
    CForwardFinder<Ch> skipWords(document, skipWord);
    std::vector<std::basic_string<Ch>> pending;  // cells waiting at the current row
    std::size_t pendingBegin = 0;                // the first line they came from
    // The highest column index of a filled cell seen; columns becomes widest + 1, so a filled cell
    // at column 3 gives 4 columns and none gives 1.
    std::size_t widest = 0;
    bool anyFilled = false;
    auto noteFilled = [&](std::size_t column) {
        widest = anyFilled ? std::max(widest, column) : column;
        anyFilled = true;
    };
    auto overlay = [&](const std::vector<std::basic_string_view<Ch>>& cells) {
        if (pending.size() < cells.size()) pending.resize(cells.size());
        // Each cell of the later line replaces the held cell at its index, an empty one included;
        // held cells past its count stay. Example: held "a", "b", then the line "<tab>c" gives "",
        // "c".
        for (std::size_t i = 0; i < cells.size(); ++i) pending[i] = cells[i];
    };
    auto finishMerged = [&](std::size_t end) {
        // The row is pushed before its cells, so its index into merged is merged.size() at that
        // moment; the moved-from pending is cleared to be reused.
        table.rows.push_back({pendingBegin, end, table.merged.size()});
        table.merged.push_back(std::move(pending));
        pending.clear();
    };

    // begin moves past each line's end and reaches rowsEnd just after the last row line's line
    // end.
    for (std::size_t begin = rowsBegin; begin < rowsEnd;) {
        std::size_t end = NextLineEnd<Ch>(document, begin, rowsEnd, lineEnd);
        if (end == kNotFound) end = rowsEnd;  // cannot happen: rowsEnd follows a line end
        const std::basic_string_view<Ch> line = document.substr(begin, end - begin);
        const std::size_t lineBegin = begin;
        begin = end + lineEndSize;

        // A cell reading "RowHeadingsStart" ends its line, and the row does not advance.
        std::size_t skipAt = kNotFound;
        for (std::size_t hit = skipWords.Find(lineBegin); hit != kNotFound && hit + skipWord.size() <= end;
             hit = skipWords.Find(hit + 1)) {
            // Only a hit that is a whole cell counts, bounded on each side by the line's edge or a
            // tab; a later hit is tried when this one is part of a longer cell.
            const bool cellStart = hit == lineBegin || document[hit - 1] == Ch('\t');
            const bool cellEnd = hit + skipWord.size() == end || document[hit + skipWord.size()] == Ch('\t');
            if (cellStart && cellEnd) {
                skipAt = hit - lineBegin;
                break;
            }
        }
        if (skipAt != kNotFound) {
            // A word in the first cell holds back nothing, so a merged row begins at the first
            // line that does hold cells back.
            if (skipAt > 0) {
                // The tab before the word ends the cells stored ("a<tab>" stores "a" alone).
                const std::vector<std::basic_string_view<Ch>> cells = SplitCells<Ch>(line.substr(0, skipAt));
                for (std::size_t i = 0; i < cells.size(); ++i)
                    if (!cells[i].empty()) noteFilled(i);
                if (pending.empty()) pendingBegin = lineBegin;
                overlay(cells);
            }
            continue;
        }

        if (width == RowsWidth::Count) {
            // Only the rightmost filled cell matters for the width, found from the line's end.
            const std::size_t filled = LastFilledColumn<Ch>(line);
            if (filled != kNotFound) noteFilled(filled);
        }
        // With nothing held back the line is a row by itself and only its offsets are kept.
        if (pending.empty()) {
            table.rows.push_back({lineBegin, end, TableRow::kOwnLine});
        } else {
            // The held cells are overlaid by this line's cells, and the row spans from the first
            // holding line through this one.
            overlay(SplitCells<Ch>(line));
            finishMerged(end);
        }
    }
    // Cells left waiting after the last line belong to no row.
    table.columns = widest + 1;
    return table;
}

// The templates are defined here, so only these char and char16_t instantiations can be used from
// other files.
template std::string_view CellOfLine<char>(std::string_view, std::size_t);
template std::u16string_view CellOfLine<char16_t>(std::u16string_view, std::size_t);
template std::vector<std::string_view> SplitCells<char>(std::string_view);
template std::vector<std::u16string_view> SplitCells<char16_t>(std::u16string_view);
template struct TableRows<char>;
template struct TableRows<char16_t>;
template TableRows<char> ReadTableRows<char>(std::string_view, const TableSpan<char>&, TableLineEnd, RowsWidth);
template TableRows<char16_t> ReadTableRows<char16_t>(std::u16string_view, const TableSpan<char16_t>&, TableLineEnd,
                                                     RowsWidth);

}  // namespace velquor
