/*
 * Turns a document's bytes into what the checks read. Read decodes the whole text to UTF-16 once,
 * into m_text, and only when the text holds "TableStart" does ReadTables find tables, rows and
 * missing TableEnds in the undecoded units through ReadDocumentTables. Each table keeps one vector
 * of cell views into m_text, or into converted copies held by the document for merged rows, and
 * each row's span over it. ReadTables also counts repeated row and column headings and works out
 * the table's widths. Unreadable makes a document that holds only its read error.
 */
#include "core/checks/checked_document.h"

#include "core/checks/document_tables.h"
#include "core/platform/code_page.h"
#include "core/tables/table_rows.h"
#include "core/tables/text_search.h"
#include "core/text/text_codec.h"
#include "core/text/text_lines.h"

#include <algorithm>
#include <unordered_map>

namespace velquor {
namespace {

// Appends every cell of the line at [begin, end) of scan: the text between
// its tabs, as many as it has tabs and one more, as places in shown.
template <class Ch>
void AppendCells(std::basic_string_view<Ch> scan, std::u16string_view shown, std::size_t begin, std::size_t end,
                 std::vector<std::u16string_view>& cells) {
    // A line with two tabs gives three cells, so "a\tb\t" gives "a", "b" and an empty last cell,
    // and an empty line gives one empty cell.
    for (;;) {
        const std::size_t tab = FindCharIn<Ch>(scan, Ch('\t'), begin, end);
        if (tab == kNotFound) {
            cells.push_back(shown.substr(begin, end - begin));
            return;
        }
        cells.push_back(shown.substr(begin, tab - begin));
        begin = tab + 1;
    }
}

}  // namespace

std::unique_ptr<CCheckedDocument> CCheckedDocument::Read(std::string_view bytes) {
    std::unique_ptr<CCheckedDocument> document(new CCheckedDocument());
    if (HasUtf16Mark(bytes)) {
        document->m_text = DecodeText(std::string(bytes)).units;
        // Without TableStart no tables are read, and Tables() and MissingEnds() stay empty.
        document->m_holdsTableStart = FindText<char16_t>(document->m_text, u"TableStart", 0) != kNotFound;
        if (document->m_holdsTableStart) document->ReadTables<char16_t>(document->m_text);
    } else {
        // An 8-bit text shows one character for each byte: its structure is
        // found in the bytes, at the same places as in the characters.
        document->m_text = CodePageToUtf16(bytes);
        document->m_holdsTableStart = FindText<char>(bytes, "TableStart", 0) != kNotFound;
        if (document->m_holdsTableStart) document->ReadTables<char>(bytes);
    }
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

template <class Ch>
void CCheckedDocument::ReadTables(std::basic_string_view<Ch> scan) {
    // Every cell view points into m_text, so m_text must not change once tables are read.
    const std::u16string_view shown = m_text;
    const DocumentTables<Ch> found = ReadDocumentTables<Ch>(scan);
    const CLineNumbers lines(scan);
    for (const TableAsRead<Ch>& read : found.tables) {
        CheckedTable table;
        table.name = ShownUnits<Ch>(read.span.name);
        table.index = m_tables.size();
        table.occurrence = read.occurrence;
        table.line = lines.LineOf(read.span.begin);
        const TableRows<Ch>& rows = read.rows;
        std::vector<std::size_t> firstCells;  // of each row in table.cells
        for (const TableRow& source : rows.rows) {
            CheckedRow row;
            row.line = lines.LineOf(source.begin);
            // An index rather than a pointer, since table.cells grows and may move while later
            // rows are appended.
            firstCells.push_back(table.cells.size());
            if (source.merged == TableRow::kOwnLine) {
                AppendCells<Ch>(scan, shown, source.begin, source.end, table.cells);
            } else {
                // The cells of a merged row are not places in m_text, so converted copies are kept
                // by the document and the table holds views of them.
                for (const auto& cell : rows.merged[source.merged])
                    table.cells.push_back(m_mergedCells.emplace_back(ShownUnits<Ch>(cell)));
            }
            table.rows.push_back(row);
        }
        // The cells of each row, now that they stay where they are.
        std::unordered_map<std::u16string_view, std::size_t> headings;
        std::size_t widest = 0;
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            // A row's cells run up to where the next row's begin, or to the end of all cells for
            // the last row.
            const std::size_t end = r + 1 < table.rows.size() ? firstCells[r + 1] : table.cells.size();
            CheckedRow& row = table.rows[r];
            row.cells = std::span<const std::u16string_view>(table.cells).subspan(firstCells[r], end - firstCells[r]);
            // Records the index of the row's last non-empty cell. The heading row's cell 0 is
            // skipped. For the row x, "", 5, "" the scan stops at index 2, so the table is at
            // least 3 columns wide.
            for (std::size_t c = row.cells.size(); c > (r == 0 ? 1 : 0); --c)
                if (!row.cells[c - 1].empty()) {
                    widest = std::max(widest, c - 1);
                    break;
                }
            // Counts from 0 in row order: the third row headed "a" gets 2. Empty headings are
            // counted too.
            if (r > 0) row.headingOccurrence = headings[row.Cell(0)]++;
        }
        table.columns = widest + 1;
        if (!table.rows.empty()) {
            const CheckedRow& headingRow = table.rows[0];
            std::unordered_map<std::u16string_view, std::size_t> seen;
            // Covers the heading cells and the value columns, whichever reach further, so a column
            // with values beyond the last heading still gets an entry. For the headings "", A, B,
            // A the occurrences are 0, 0, 0, 1 and headedColumns is 4.
            table.columnOccurrence.assign(std::max(headingRow.cells.size(), table.columns), 0);
            for (std::size_t c = 1; c < table.columnOccurrence.size(); ++c) {
                table.columnOccurrence[c] = seen[headingRow.Cell(c)]++;
                if (!headingRow.Cell(c).empty()) table.headedColumns = c + 1;
            }
        }
        m_tables.push_back(std::move(table));
    }
    for (const MissingTableEnd<Ch>& missing : found.missingEnds) {
        CheckedMissingEnd end;
        end.openName = ShownUnits<Ch>(missing.openName);
        end.openLine = lines.LineOf(missing.openAt);
        end.openTable = CheckedMissingEnd::kNotRead;
        // The open table is matched by where its TableStart lies. It stays kNotRead when no read
        // table begins there.
        for (std::size_t t = 0; t < found.tables.size(); ++t)
            if (found.tables[t].span.begin == missing.openAt) end.openTable = t;
        end.arrivingName = ShownUnits<Ch>(missing.arrivingName);
        // Not set when the file ends while the table is open.
        if (missing.arrivesAt != MissingTableEnd<Ch>::kDocumentEnds) end.arrivesLine = lines.LineOf(missing.arrivesAt);
        m_missingEnds.push_back(std::move(end));
    }
}

}  // namespace velquor
