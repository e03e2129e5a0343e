/*
 * Fills a DocumentCopy with the document's text and its pieces in file order, each piece either a
 * line outside the tables or one whole table. ReadDocumentCopy picks how the text is held, and
 * ReadTables scans the tables in the text as it was read. A 16-bit copy of 8-bit text is scanned
 * on its bytes: the code page gives one unit per byte, so every offset found there also indexes
 * the copy's text. CutLines fills the gaps between tables with line pieces, and the row accessors
 * slice the text by the stored offsets.
 */
#include "core/gamedata/document_copy.h"

#include "core/platform/code_page.h"
#include "core/tables/table_scan.h"

#include <map>
#include <utility>

namespace velquor {
namespace {

// The lines after the last row's own line, through "TableEnd".
template <class Ch>
std::size_t TailBegin(const CopyTable<Ch>& table, TableLineEnd lineEnd) {
    // A table with no rows has an empty tail, starting at its end. Otherwise the tail starts past
    // the last row's line end: a last row ending at 120 with CR LF gives 122.
    return table.Degenerate() ? table.end : table.rows.rows.back().end + LineEndLength(lineEnd);
}

// The rows of an 8-bit table in 16-bit units: one unit a byte, so every
// place in the text stays where it was.
TableRows<char16_t> Widened(TableRows<char> rows) {
    TableRows<char16_t> out;
    // The row offsets move over unchanged, since each byte became one unit.
    out.rows = std::move(rows.rows);
    out.columns = rows.columns;
    for (const std::vector<std::string>& cells : rows.merged) {
        std::vector<std::u16string> widened;
        // Merged cells are held as text, not as offsets, so they alone need converting.
        for (const std::string& cell : cells) widened.push_back(CodePageToUtf16(cell));
        out.merged.push_back(std::move(widened));
    }
    return out;
}

// The tables of a document found in its text as read (8-bit text is
// searched much faster as it is), held in copy at its width.
template <class Ch, class Read>
void ReadTables(std::basic_string_view<Read> read, DocumentCopy<Ch>& copy) {
    // Counts tables per name, so the second table named "A" gets occurrence 1 (the post-increment
    // gives the count before it).
    std::map<std::basic_string<Ch>, std::size_t> seen;
    std::size_t at = 0;
    copy.lineEnd = DocumentLineEnd<Read>(read);
    // The spans' offsets index both the text as read and copy.text, because the two have the same
    // length unit for unit.
    for (TableSpan<Read>& span : ScanTables<Read>(read, copy.lineEnd)) {
        CopyTable<Ch> table;
        // Only 8-bit text read into a 16-bit copy needs its rows and name widened.
        if constexpr (sizeof(Read) < sizeof(Ch)) {
            table.rows = Widened(ReadTableRows<Read>(read, span, copy.lineEnd));
            table.name = CodePageToUtf16(span.name);
        } else {
            table.rows = ReadTableRows<Read>(read, span, copy.lineEnd);
            table.name = std::move(span.name);
        }
        table.occurrence = seen[table.name]++;
        table.begin = span.begin;
        table.end = span.end;
        table.tailBegin = TailBegin(table, copy.lineEnd);
        // The text from the previous table's end to this table's start becomes line pieces. Text
        // before "TableStart" on its line therefore ends as a piece of its own.
        CutLines<Ch>(copy.text, at, table.begin, copy.pieces);
        // The piece's table index is the slot the table takes when it is pushed below.
        copy.pieces.push_back({table.begin, table.end, copy.tables.size()});
        at = table.end;
        copy.tables.push_back(std::move(table));
    }
    // Cuts the text after the last table, or the whole text when there are no tables.
    CutLines<Ch>(copy.text, at, copy.text.size(), copy.pieces);
}

}  // namespace

std::u16string ToUnits(std::string_view text) { return CodePageToUtf16(text); }

template <class Ch>
void CutLines(std::basic_string_view<Ch> text, std::size_t begin, std::size_t end, std::vector<CopyPiece>& out) {
    std::size_t start = begin;
    for (std::size_t i = begin; i < end; ++i) {
        // A CR LF inside the range counts as one line end. A CR at end-1 is cut there even if an
        // LF follows past end. For example, "a\r\nb" over 0..4 gives the lines [0,3) and [3,4).
        if (text[i] == Ch('\r') && i + 1 < end && text[i + 1] == Ch('\n')) ++i;
        else if (text[i] != Ch('\r') && text[i] != Ch('\n')) continue;
        out.push_back({start, i + 1, CopyPiece::kLine});
        start = i + 1;
    }
    // A last line without a line end still becomes a piece.
    if (start < end) out.push_back({start, end, CopyPiece::kLine});
}

template <class Ch>
std::size_t DocumentCopy<Ch>::RowEnd(std::size_t table, std::size_t row) const {
    const std::vector<TableRow>& rows = tables[table].rows.rows;
    // A row that is not the last reaches to the next row's start, so the non-row lines between
    // them belong to it.
    if (row + 1 < rows.size()) return rows[row + 1].begin;
    return rows[row].end + LineEndLength(lineEnd);
}

template <class Ch>
typename DocumentCopy<Ch>::View DocumentCopy<Ch>::RowText(std::size_t table, std::size_t row) const {
    return Slice(tables[table].rows.rows[row].begin, RowEnd(table, row));
}

template <class Ch>
std::optional<typename DocumentCopy<Ch>::View> DocumentCopy<Ch>::RowLine(std::size_t table, std::size_t row) const {
    const TableRow& source = tables[table].rows.rows[row];
    // A row merged from several lines has no single line to give.
    if (source.merged != TableRow::kOwnLine) return std::nullopt;
    return Slice(source.begin, source.end);
}

template <class Ch>
std::vector<typename DocumentCopy<Ch>::View> DocumentCopy<Ch>::RowCells(std::size_t table, std::size_t row) const {
    const TableRows<Ch>& rows = tables[table].rows;
    const TableRow& source = rows.rows[row];
    // A row on its own line is split from the text. A merged row's cells are taken from
    // rows.merged at the row's merged index.
    if (source.merged == TableRow::kOwnLine) return SplitCells<Ch>(Slice(source.begin, source.end));
    const auto& cells = rows.merged[source.merged];
    return std::vector<View>(cells.begin(), cells.end());
}

template <class Ch>
typename DocumentCopy<Ch>::View DocumentCopy<Ch>::RowHeading(std::size_t table, std::size_t row) const {
    return tables[table].rows.Cell(text, row, 0);
}

template <class Ch>
std::vector<typename DocumentCopy<Ch>::View> DocumentCopy<Ch>::ColumnHeadings(std::size_t table) const {
    const CopyTable<Ch>& t = tables[table];
    if (t.Degenerate()) return {};
    std::vector<View> headings = RowCells(table, 0);
    // Pads with empty views or drops extra cells to match the column count, then drops column 0,
    // the row-heading column. With 4 columns and 3 cells, this gives 3 headings, the last one
    // empty.
    headings.resize(t.rows.columns);
    headings.erase(headings.begin());
    return headings;
}

template <class Ch>
DocumentCopy<Ch> ReadDocumentCopy(TextContent content, bool byTables) {
    DocumentCopy<Ch> copy;
    copy.present = true;
    copy.encoding = content.encoding;
    copy.strayByte = std::move(content.strayByte);
    copy.byTables = byTables;
    if constexpr (sizeof(Ch) == 1) {
        copy.text = std::move(content.bytes);
        // An 8-bit copy keeps the bytes as they were read, and its tables are scanned on them
        // directly.
        if (byTables) ReadTables<char, char>(copy.text, copy);
    } else if (content.WasUtf16()) {
        copy.text = std::move(content.units);
        if (byTables) ReadTables<char16_t, char16_t>(copy.text, copy);
    } else {
        copy.text = CodePageToUtf16(content.bytes);
        // The tables are scanned on the bytes rather than on the converted text; the offsets still
        // match copy.text.
        if (byTables) ReadTables<char16_t, char>(content.bytes, copy);
    }
    // Without tables, the line end is judged on the whole text, and the whole text becomes line
    // pieces.
    if (!byTables) {
        copy.lineEnd = DocumentLineEnd<Ch>(copy.text);
        CutLines<Ch>(copy.text, 0, copy.text.size(), copy.pieces);
    }
    return copy;
}

// The templates are defined here for these two widths only.
template struct DocumentCopy<char>;
template struct DocumentCopy<char16_t>;
template DocumentCopy<char> ReadDocumentCopy<char>(TextContent, bool);
template DocumentCopy<char16_t> ReadDocumentCopy<char16_t>(TextContent, bool);
template void CutLines<char>(std::string_view, std::size_t, std::size_t, std::vector<CopyPiece>&);
template void CutLines<char16_t>(std::u16string_view, std::size_t, std::size_t, std::vector<CopyPiece>&);

}  // namespace velquor
