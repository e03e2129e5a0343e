// Fuzz target: the table scan and row reader through the table document.
// Reads every table, cuts a sample of cells (some outside the table), then
// edits two cells, saves, and reads the saved text again: it must read as the
// edited document, with the same line ends, tables, names and cells. A
// document saved without edits, or with its edits taken back, must come back
// byte for byte.

#include "core/tables/table_document.h"
#include "core/tables/table_scan.h"
#include "core/text/text_codec.h"
#include "fuzz_input.h"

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

    std::string unedited;
    std::string reason;
    if (!document->SaveBytes(unedited, reason)) __builtin_trap();  // nothing edited: nothing can be unfit
    if (!content.WasUtf16() && unedited != input) __builtin_trap();

    // Two edits, which may fall in one row; what is written must read as the
    // edited document, nothing else changed.
    fuzz::CTailParameters tail(data, size);
    const std::size_t table = tail.Next32() % tables;
    const std::size_t rows = document->RowCount(table);
    const std::size_t columns = document->ColumnCount(table);
    if (rows == 0 || columns == 0) return 0;
    const std::u16string edits[] = {u"Edited\u00e9", u"2"};
    std::size_t row[2], column[2];
    std::u16string original[2];
    for (int i = 0; i < 2; ++i) {
        row[i] = tail.Next32() % rows;
        column[i] = tail.Next32() % columns;
        original[i] = document->Cell(table, row[i], column[i]);
        if (!document->SetCell(table, row[i], column[i], edits[i])) return 0;  // the corner cell
    }
    std::string saved;
    if (document->SaveBytes(saved, reason)) {  // else refused: nothing is written
        const TextContent savedContent = DecodeText(saved);
        if (LineEndOf(savedContent) != LineEndOf(content)) __builtin_trap();
        const std::unique_ptr<CTableDocument> again = CTableDocument::Read(savedContent);
        ReadCells(*again);
        if (again->Cell(table, row[1], column[1]) != edits[1] || !SameTables(*document, *again)) __builtin_trap();
    }

    // Edits taken back, the document saves as it did unedited.
    for (int i = 1; i >= 0; --i)
        if (!document->SetCell(table, row[i], column[i], original[i])) __builtin_trap();
    if (document->IsEdited(table) || !document->SaveBytes(saved, reason) || saved != unedited) __builtin_trap();
    return 0;
}
