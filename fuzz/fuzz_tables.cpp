// Fuzz target: the table scan and row reader through the table document.
// Reads every table, cuts a sample of cells (some outside the table), then
// edits one cell, saves, and reads the saved text again: it must read as the
// edited document, with the same line ends, tables, names and cells, and a
// document saved without edits must come back byte for byte.

#include "fuzz_input.h"
#include "tables/table_document.h"
#include "tables/table_scan.h"
#include "text/text_codec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kCellsPerTable = 512;
constexpr std::size_t kTablesRead = 64;

void ReadCells(const velquor::CTableDocument& document) {
    const std::size_t tables = std::min(document.TableCount(), kTablesRead);
    for (std::size_t t = 0; t <= tables; ++t) {  // one past the last, which reads as empty
        document.Name(t);
        const std::size_t rows = document.RowCount(t);
        const std::size_t columns = document.ColumnCount(t);
        std::size_t cells = 0;
        for (std::size_t r = 0; r <= rows && cells < kCellsPerTable; ++r)
            for (std::size_t c = 0; c <= columns && cells < kCellsPerTable; ++c, ++cells) {
                const std::u16string cell = document.Cell(t, r, c);
                if ((r == rows || c == columns || (r == 0 && c == 0)) && !cell.empty()) __builtin_trap();
            }
    }
}

velquor::TableLineEnd LineEndOf(const velquor::TextContent& content) {
    using namespace velquor;
    return content.WasUtf16() ? DocumentLineEnd<char16_t>(content.units) : DocumentLineEnd<char>(content.bytes);
}

// True when again reads as document does: the same tables under the same
// names, the same rows, and the same cells (a sample of each table's).
bool SameTables(const velquor::CTableDocument& document, const velquor::CTableDocument& again) {
    if (again.TableCount() != document.TableCount()) return false;
    const std::size_t tables = std::min(document.TableCount(), kTablesRead);
    for (std::size_t t = 0; t < tables; ++t) {
        if (again.Name(t) != document.Name(t) || again.RowCount(t) != document.RowCount(t)) return false;
        const std::size_t columns = std::max(document.ColumnCount(t), again.ColumnCount(t));
        std::size_t cells = 0;
        for (std::size_t r = 0; r < document.RowCount(t) && cells < kCellsPerTable; ++r)
            for (std::size_t c = 0; c < columns && cells < kCellsPerTable; ++c, ++cells)
                if (again.Cell(t, r, c) != document.Cell(t, r, c)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velquor;
    if (size > fuzz::kMaxInputBytes) return -1;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const TextContent content = DecodeText(input);
    IsTableText(content);
    const std::unique_ptr<CTableDocument> document = CTableDocument::Read(content);
    ReadCells(*document);
    const std::size_t tables = document->TableCount();
    if (tables == 0) return 0;

    std::string saved;
    std::string reason;
    if (!document->SaveBytes(saved, reason)) __builtin_trap();  // nothing edited: nothing can be unfit
    if (!content.WasUtf16() && saved != input) __builtin_trap();

    fuzz::CTailParameters tail(data, size);
    const std::size_t table = tail.Next32() % tables;
    const std::size_t rows = document->RowCount(table);
    const std::size_t columns = document->ColumnCount(table);
    if (rows == 0 || columns == 0) return 0;
    const std::size_t row = tail.Next32() % rows;
    const std::size_t column = tail.Next32() % columns;
    const std::u16string edit = u"Edited\u00e9";
    if (!document->SetCell(table, row, column, edit)) return 0;  // the corner cell
    if (!document->SaveBytes(saved, reason)) return 0;           // refused: nothing is written

    // What is written must read as the edited document, nothing else changed.
    const TextContent savedContent = DecodeText(saved);
    if (LineEndOf(savedContent) != LineEndOf(content)) __builtin_trap();
    const std::unique_ptr<CTableDocument> again = CTableDocument::Read(savedContent);
    ReadCells(*again);
    if (again->Cell(table, row, column) != edit || !SameTables(*document, *again)) __builtin_trap();
    return 0;
}
