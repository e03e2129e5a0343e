#include "core/gamedata/document_copy.h"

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

DocumentCopy ReadDocumentCopy(TextContent content, bool byTables) {
    DocumentCopy copy;
    copy.present = true;
    copy.encoding = content.encoding;
    copy.strayByte = std::move(content.strayByte);
    copy.text = content.WasUtf16() ? std::move(content.units) : TextUnits(content);
    copy.byTables = byTables;
    const std::u16string_view text(copy.text);
    copy.lineEnd = DocumentLineEnd<char16_t>(text);
    if (!byTables) {
        CutLines(text, 0, text.size(), copy.pieces);
        return copy;
    }
    std::map<std::u16string, std::size_t> seen;
    std::size_t at = 0;
    for (TableSpan<char16_t>& span : ScanTables<char16_t>(text, copy.lineEnd)) {
        CopyTable table;
        table.rows = ReadTableRows<char16_t>(text, span, copy.lineEnd);
        table.occurrence = seen[span.name]++;
        table.name = std::move(span.name);
        table.begin = span.begin;
        table.end = span.end;
        table.tailBegin = TailBegin(table, copy.lineEnd);
        CutLines(text, at, table.begin, copy.pieces);
        copy.pieces.push_back({table.begin, table.end, copy.tables.size()});
        at = table.end;
        copy.tables.push_back(std::move(table));
    }
    CutLines(text, at, text.size(), copy.pieces);
    return copy;
}

}  // namespace velquor
