#include "core/gamedata/document_copy.h"

#include "core/platform/code_page.h"
#include "core/tables/table_scan.h"

#include <map>
#include <utility>

namespace velquor {
namespace {

// The lines after the last row's own line, through "TableEnd".
std::size_t TailBegin(const CopyTable& table, TableLineEnd lineEnd) {
    return table.Degenerate() ? table.end : table.rows.rows.back().end + LineEndLength(lineEnd);
}

}  // namespace

void CutLines(std::u16string_view text, std::size_t begin, std::size_t end, std::vector<CopyPiece>& out) {
    std::size_t start = begin;
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] == u'\r' && i + 1 < end && text[i + 1] == u'\n') ++i;
        else if (text[i] != u'\r' && text[i] != u'\n') continue;
        out.push_back({start, i + 1, CopyPiece::kLine});
        start = i + 1;
    }
    if (start < end) out.push_back({start, end, CopyPiece::kLine});
}

std::size_t DocumentCopy::RowEnd(std::size_t table, std::size_t row) const {
    const CopyTable& t = tables[table];
    const std::vector<TableRow>& rows = t.rows.rows;
    if (row + 1 < rows.size()) return rows[row + 1].begin;
    return rows[row].end + LineEndLength(lineEnd);
}

std::u16string_view DocumentCopy::RowText(std::size_t table, std::size_t row) const {
    return Slice(tables[table].rows.rows[row].begin, RowEnd(table, row));
}

std::optional<std::u16string_view> DocumentCopy::RowLine(std::size_t table, std::size_t row) const {
    const TableRow& source = tables[table].rows.rows[row];
    if (source.merged != TableRow::kOwnLine) return std::nullopt;
    return Slice(source.begin, source.end);
}

std::vector<std::u16string_view> DocumentCopy::RowCells(std::size_t table, std::size_t row) const {
    const TableRows<char16_t>& rows = tables[table].rows;
    const TableRow& source = rows.rows[row];
    if (source.merged == TableRow::kOwnLine) return SplitCells<char16_t>(Slice(source.begin, source.end));
    const auto& cells = rows.merged[source.merged];
    return std::vector<std::u16string_view>(cells.begin(), cells.end());
}

std::u16string_view DocumentCopy::RowHeading(std::size_t table, std::size_t row) const {
    return tables[table].rows.Cell(text, row, 0);
}

std::vector<std::u16string_view> DocumentCopy::ColumnHeadings(std::size_t table) const {
    const CopyTable& t = tables[table];
    if (t.Degenerate()) return {};
    std::vector<std::u16string_view> headings = RowCells(table, 0);
    headings.resize(t.rows.columns);
    headings.erase(headings.begin());
    return headings;
}

namespace {

// The rows of an 8-bit table in 16-bit units: one unit a byte, so every
// place in the text stays where it was.
TableRows<char16_t> Widened(TableRows<char> rows) {
    TableRows<char16_t> out;
    out.rows = std::move(rows.rows);
    out.columns = rows.columns;
    for (const std::vector<std::string>& cells : rows.merged) {
        std::vector<std::u16string> widened;
        for (const std::string& cell : cells) widened.push_back(CodePageToUtf16(cell));
        out.merged.push_back(std::move(widened));
    }
    return out;
}

// The tables of a document of either width, read where the text is the
// width it was read with (8-bit text is searched much faster as it is).
template <class Ch>
void ReadTables(std::basic_string_view<Ch> text, DocumentCopy& copy) {
    std::map<std::u16string, std::size_t> seen;
    std::size_t at = 0;
    copy.lineEnd = DocumentLineEnd<Ch>(text);
    for (TableSpan<Ch>& span : ScanTables<Ch>(text, copy.lineEnd)) {
        CopyTable table;
        if constexpr (sizeof(Ch) == 1) {
            table.rows = Widened(ReadTableRows<char>(text, span, copy.lineEnd));
            table.name = CodePageToUtf16(span.name);
        } else {
            table.rows = ReadTableRows<char16_t>(text, span, copy.lineEnd);
            table.name = std::move(span.name);
        }
        table.occurrence = seen[table.name]++;
        table.begin = span.begin;
        table.end = span.end;
        table.tailBegin = TailBegin(table, copy.lineEnd);
        CutLines(copy.text, at, table.begin, copy.pieces);
        copy.pieces.push_back({table.begin, table.end, copy.tables.size()});
        at = table.end;
        copy.tables.push_back(std::move(table));
    }
    CutLines(copy.text, at, copy.text.size(), copy.pieces);
}

}  // namespace

DocumentCopy ReadDocumentCopy(TextContent content, bool byTables) {
    DocumentCopy copy;
    copy.present = true;
    copy.encoding = content.encoding;
    copy.strayByte = std::move(content.strayByte);
    copy.byTables = byTables;
    if (content.WasUtf16()) {
        copy.text = std::move(content.units);
        if (byTables) ReadTables<char16_t>(copy.text, copy);
    } else {
        copy.text = CodePageToUtf16(content.bytes);
        if (byTables) ReadTables<char>(content.bytes, copy);
    }
    if (!byTables) {
        copy.lineEnd = DocumentLineEnd<char16_t>(copy.text);
        CutLines(copy.text, 0, copy.text.size(), copy.pieces);
    }
    return copy;
}

}  // namespace velquor
