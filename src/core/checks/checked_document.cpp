#include "core/checks/checked_document.h"

#include "core/checks/document_tables.h"
#include "core/tables/table_rows.h"
#include "core/tables/text_search.h"
#include "core/text/text_codec.h"
#include "core/text/text_lines.h"

#include <algorithm>
#include <map>

namespace velquor {
namespace {

// Every cell of a line: the text between its tabs, as many as it has tabs and one more.
std::vector<std::u16string_view> AllCells(std::u16string_view line) {
    std::vector<std::u16string_view> cells;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t tab = FindCharIn<char16_t>(line, u'\t', begin, line.size());
        if (tab == kNotFound) {
            cells.push_back(line.substr(begin));
            return cells;
        }
        cells.push_back(line.substr(begin, tab - begin));
        begin = tab + 1;
    }
}

}  // namespace

std::unique_ptr<CCheckedDocument> CCheckedDocument::Read(std::string_view bytes) {
    std::unique_ptr<CCheckedDocument> document(new CCheckedDocument());
    document->m_text = TextUnits(DecodeText(std::string(bytes)));
    document->m_holdsTableStart = FindText<char16_t>(document->m_text, u"TableStart", 0) != kNotFound;
    if (document->m_holdsTableStart) document->ReadTables();
    return document;
}

std::unique_ptr<CCheckedDocument> CCheckedDocument::Unreadable(std::string readError) {
    std::unique_ptr<CCheckedDocument> document(new CCheckedDocument());
    document->m_readError = std::move(readError);
    return document;
}

std::size_t CheckedTable::ColumnOf(std::u16string_view heading, std::size_t occurrence) const {
    for (std::size_t c = 1; c < columnOccurrence.size(); ++c)
        if (columnOccurrence[c] == occurrence && ColumnHeading(c) == heading) return c;
    return kNoColumn;
}

const CheckedTable* CCheckedDocument::FindTable(std::u16string_view name, std::size_t occurrence) const {
    for (const CheckedTable& table : m_tables)
        if (table.name == name && table.occurrence == occurrence) return &table;
    return nullptr;
}

void CCheckedDocument::ReadTables() {
    const std::u16string_view text = m_text;
    const DocumentTables<char16_t> found = ReadDocumentTables<char16_t>(text);
    const CLineNumbers lines(text);
    for (const TableAsRead<char16_t>& read : found.tables) {
        CheckedTable table;
        table.name = read.span.name;
        table.index = m_tables.size();
        table.occurrence = read.occurrence;
        table.line = lines.LineOf(read.span.begin);
        const TableRows<char16_t> rows = ReadTableRows<char16_t>(text, read.span, found.lineEnd);
        std::map<std::u16string_view, std::size_t> headings;
        std::size_t widest = 0;
        for (const TableRow& source : rows.rows) {
            if (source.begin >= read.cut) break;
            CheckedRow row;
            row.line = lines.LineOf(source.begin);
            if (source.merged == TableRow::kOwnLine) {
                row.cells = AllCells(text.substr(source.begin, source.end - source.begin));
            } else {
                for (const std::u16string& cell : rows.merged[source.merged])
                    row.cells.push_back(m_mergedCells.emplace_back(cell));
            }
            for (std::size_t c = row.cells.size(); c > 0; --c)
                if (!row.cells[c - 1].empty() && !(table.rows.empty() && c == 1)) {
                    widest = std::max(widest, c - 1);
                    break;
                }
            if (!table.rows.empty()) row.headingOccurrence = headings[row.Cell(0)]++;
            table.rows.push_back(std::move(row));
        }
        table.columns = widest + 1;
        if (!table.rows.empty()) {
            const CheckedRow& headingRow = table.rows[0];
            std::map<std::u16string_view, std::size_t> seen;
            table.columnOccurrence.assign(std::max(headingRow.cells.size(), table.columns), 0);
            for (std::size_t c = 1; c < table.columnOccurrence.size(); ++c) {
                table.columnOccurrence[c] = seen[headingRow.Cell(c)]++;
                if (!headingRow.Cell(c).empty()) table.headedColumns = c + 1;
            }
        }
        m_tables.push_back(std::move(table));
    }
    for (const MissingTableEnd<char16_t>& missing : found.missingEnds) {
        CheckedMissingEnd end;
        end.openName = missing.openName;
        end.openLine = lines.LineOf(missing.openAt);
        end.openTable = CheckedMissingEnd::kNotRead;
        for (std::size_t t = 0; t < found.tables.size(); ++t)
            if (found.tables[t].span.begin == missing.openAt) end.openTable = t;
        end.arrivingName = missing.arrivingName;
        if (missing.arrivesAt != MissingTableEnd<char16_t>::kDocumentEnds)
            end.arrivesLine = lines.LineOf(missing.arrivesAt);
        m_missingEnds.push_back(std::move(end));
    }
}

}  // namespace velquor
