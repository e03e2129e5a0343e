#pragma once
// A table as a CSV or TSV file and back. The file holds the grid as it is
// shown: the column headings as its first record (an empty field above the
// row headings first), then one record per row, its row heading first. The
// file is UTF-8 text.
//
// Importing matches the file's headings to the table's by name, the n-th of
// a name in the file to the n-th of that name in the table, and changes the
// cells where both a row and a column matched. A field missing at the end of
// a record counts as empty; a record that is a blank line is no row.

#include "core/tables/cell_change.h"
#include "core/tables/csv_format.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

class CTableDocument;

// The table's file, every record ended by CR LF.
std::string ExportTableCsv(const CTableDocument& document, std::size_t table, CsvSeparator separator);

enum class ImportMismatch {
    Column,  // a column heading of the file that the table does not have
    Row,     // a row heading of the file that the table does not have
    Extra,   // a row of the file with filled fields past the last heading
};

struct ImportNote {
    ImportMismatch kind;
    std::u16string heading;
};

struct CsvImport {
    std::vector<CellChange> changes;  // cells whose text the file changes, in file order
    std::vector<ImportNote> notes;    // what did not match, in file order
    // Values the table cannot hold (a character the 8-bit code page lacks, a
    // tab or a line end), each named by its row and column; when there is
    // any, nothing is to be changed. Counted in full, kept up to kMaxRefusals.
    std::vector<std::string> refusals;
    std::size_t refusalCount = 0;
    static constexpr std::size_t kMaxRefusals = 100;
};

// What the file would change in the table. False, with error saying why,
// when the file cannot be read as CSV or UTF-8, or holds no heading record.
bool ImportTableCsv(const CTableDocument& document, std::size_t table, std::string_view fileBytes,
                    CsvSeparator separator, CsvImport& result, std::string& error);

// "column", "row" or "extra", a tab, and the heading (UTF-8).
std::string DescribeImportNote(const ImportNote& note);

}  // namespace velquor
