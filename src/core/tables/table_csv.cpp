/*
 * Writes one table of a table document as CSV or TSV text, and reads such text back into a list of
 * cell changes without touching the document. Export turns every cell, the corner and headings
 * included, into UTF-8 fields, one record per row. Import maps the heading record's fields to
 * table columns and each later record's first field to a table row, both by n-th use of a heading.
 * It then keeps only the mapped values that differ from the cell and can be stored.
 */
#include "core/tables/table_csv.h"

#include "core/platform/code_page.h"
#include "core/tables/table_document.h"
#include "core/text/text_codec.h"

#include <unordered_map>

namespace velquor {
namespace {

// The places of each heading, in order: heading -> rows (or columns).
using HeadingPlaces = std::unordered_map<std::u16string, std::vector<std::size_t>>;

// Why a changed value cannot be put into the table; empty when it can.
std::string Unstorable(std::u16string_view value, bool eightBit) {
    for (char16_t c : value) {
        if (c == u'\t') return "it holds a tab";
        if (c == u'\r' || c == u'\n') return "it holds a line end";
        // For a UTF-16 document only tabs and line ends are refused.
        if (eightBit && !UnicodeToCodePage(c))
            return "the character " + Utf16ToUtf8(std::u16string_view(&c, 1)) +
                   " cannot be stored in this 8-bit text file";
    }
    return {};
}

}  // namespace

std::string ExportTableCsv(const CTableDocument& document, std::size_t table, CsvSeparator separator) {
    std::string out;
    std::vector<std::string> fields;
    const std::size_t columns = document.ColumnCount(table);
    for (std::size_t row = 0; row < document.RowCount(table); ++row) {
        fields.clear();
        for (std::size_t column = 0; column < columns; ++column)
            fields.push_back(Utf16ToUtf8(document.Cell(table, row, column)));
        AppendCsvRecord(out, fields, separator);
    }
    return out;
}

bool ImportTableCsv(const CTableDocument& document, std::size_t table, std::string_view fileBytes,
                    CsvSeparator separator, CsvImport& result, std::string& error) {
    result = CsvImport{};
    error.clear();
    CCsvReader reader(fileBytes, separator);
    std::vector<std::string> fields;
    std::vector<std::u16string> record;
    // The record's fields as UTF-16; false (error set) when one is not UTF-8.
    const auto decode = [&]() {
        record.assign(fields.size(), {});
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!Utf8ToUtf16(fields[i], record[i])) {
                error = "line " + std::to_string(reader.RecordLine()) + ": the text is not UTF-8";
                return false;
            }
        }
        return true;
    };
    if (!reader.Next(fields)) {
        // When the reader stops with no error, the missing heading row is what is reported.
        error = reader.Error().empty() ? "the file holds no heading row" : reader.Error();
        return false;
    }
    if (!decode()) return false;

    HeadingPlaces tableColumns, tableRows;
    const std::size_t rows = document.RowCount(table), columns = document.ColumnCount(table);
    // Column 0 and row 0 are left out, so a place of 0 can mean no match in the lookups below.
    for (std::size_t column = 1; column < columns; ++column)
        tableColumns[document.Cell(table, 0, column)].push_back(column);
    for (std::size_t row = 1; row < rows; ++row) tableRows[document.Cell(table, row, 0)].push_back(row);

    // The n-th heading of a name in the file takes the n-th place of that name in the table.
    std::unordered_map<std::u16string, std::size_t> used;
    const auto place = [&used](const HeadingPlaces& places, const std::u16string& heading) -> std::size_t {
        // The count per heading grows across calls, and used is cleared between the column and row
        // passes. A file heading "x" twice against a table with one "x" maps the first to that
        // column and the second to 0.
        const std::size_t nth = used[heading]++;
        const auto found = places.find(heading);
        return found != places.end() && nth < found->second.size() ? found->second[nth] : 0;
    };
    // Field 0 stands above the row headings and maps to no column.
    std::vector<std::size_t> fileColumns(record.size(), 0);  // field -> table column (0: none)
    for (std::size_t field = 1; field < record.size(); ++field) {
        fileColumns[field] = place(tableColumns, record[field]);
        if (fileColumns[field] == 0) result.notes.push_back({ImportMismatch::Column, record[field]});
    }

    used.clear();
    const bool eightBit = !document.WasUtf16();
    while (reader.Next(fields)) {
        // It is skipped before place, so it uses up no row heading.
        if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
        if (!decode()) return false;
        const std::size_t row = place(tableRows, record[0]);
        if (row == 0) {
            result.notes.push_back({ImportMismatch::Row, record[0]});
            continue;
        }
        // Fields past the heading record have no column; a non-empty one notes the row once and is
        // otherwise dropped.
        for (std::size_t field = fileColumns.size(); field < record.size(); ++field) {
            if (!record[field].empty()) {
                result.notes.push_back({ImportMismatch::Extra, record[0]});
                break;
            }
        }
        for (std::size_t field = 1; field < fileColumns.size(); ++field) {
            const std::size_t column = fileColumns[field];
            if (column == 0) continue;
            // A record shorter than the heading record gives empty text for its missing fields,
            // which becomes a change wherever the cell holds text.
            std::u16string value = field < record.size() ? std::move(record[field]) : std::u16string();
            // An unchanged value yields no change, so an exported file read back unedited gives
            // none.
            if (value == document.Cell(table, row, column)) continue;
            const std::string why = Unstorable(value, eightBit);
            if (!why.empty()) {
                if (result.refusals.size() < CsvImport::kMaxRefusals)
                    result.refusals.push_back("row " + Utf16ToUtf8(record[0]) + ", column " +
                                              Utf16ToUtf8(document.Cell(table, 0, column)) + ": " + why);
                ++result.refusalCount;
                continue;
            }
            result.changes.push_back({row, column, std::move(value)});
        }
    }
    if (!reader.Error().empty()) {
        error = reader.Error();
        return false;
    }
    // Any refusal voids every change: notes and refusals come back, but none of the file's values
    // is offered.
    if (result.refusalCount > 0) result.changes.clear();
    return true;
}

std::string DescribeImportNote(const ImportNote& note) {
    const char* kind = note.kind == ImportMismatch::Column ? "column"
                       : note.kind == ImportMismatch::Row  ? "row"
                                                           : "extra";
    // A file row headed "Gold" that the table lacks gives "row", a tab, then "Gold".
    return std::string(kind) + '\t' + Utf16ToUtf8(note.heading);
}

}  // namespace velquor
