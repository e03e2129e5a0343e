// Fuzz target: the CSV reader and the import of a file into a table. Every
// record read, with commas and with tabs, is written back and read again (the
// same fields must come back); the input is imported into a small table of an
// 8-bit and of a UTF-16 document, and the changes, applied and saved, must
// read back as the file gave them.

#include "core/tables/csv_format.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_document.h"
#include "core/text/text_codec.h"
#include "fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velquor;

const char kTable[] =
    "TableStart\tT\r\nColumnHeadingsStart\tA\tB\tA\r\nRowHeadingsStart\t\t\t\r\nr\t1\t2\t3\r\n\t4\t5\t6\r\nr\t7\t8\t9\r"
    "\n"
    "TableEnd\t\t\t\r\n";

void ReadsBackAsWritten(const std::string& input, CsvSeparator separator) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    CCsvReader reader(input, separator);
    while (reader.Next(fields)) records.push_back(fields);
    // A mark in front, so that a first field beginning with one keeps it.
    std::string written = "\xEF\xBB\xBF";
    for (const auto& record : records) AppendCsvRecord(written, record, separator);
    CCsvReader again(written, separator);
    for (const auto& record : records)
        if (!again.Next(fields) || fields != record) __builtin_trap();
    if (again.Next(fields) || !again.Error().empty()) __builtin_trap();
}

void Imports(const std::string& input, CsvSeparator separator, bool utf16) {
    std::string bytes = kTable;
    if (utf16) {
        std::u16string units(bytes.begin(), bytes.end());
        bytes = EncodeUtf16LittleEndian(units);
    }
    const std::unique_ptr<CTableDocument> document = CTableDocument::Read(DecodeText(bytes));
    CsvImport imported;
    std::string error;
    if (!ImportTableCsv(*document, 0, input, separator, imported, error)) return;
    if (imported.refusalCount > 0) {
        if (!imported.changes.empty() || imported.refusals.empty()) __builtin_trap();
        return;
    }
    for (const CellChange& change : imported.changes)
        if (change.row == 0 || change.column == 0 || !document->SetCell(0, change.row, change.column, change.text))
            __builtin_trap();
    std::string saved, reason;
    if (!document->SaveBytes(saved, reason)) return;  // a value reading as a table marker word
    const std::unique_ptr<CTableDocument> again = CTableDocument::Read(DecodeText(saved));
    for (const CellChange& change : imported.changes)
        if (again->Cell(0, change.row, change.column) != change.text) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velquor::fuzz::kMaxInputBytes) return -1;
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (CsvSeparator separator : {CsvSeparator::Comma, CsvSeparator::Tab}) {
        ReadsBackAsWritten(input, separator);
        Imports(input, separator, false);
        Imports(input, separator, true);
    }
    return 0;
}
