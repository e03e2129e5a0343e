// Fuzz target: cells pasted from the clipboard. The input's bytes, two to a
// character, are read as a spreadsheet's tab-separated text; whatever is read
// must be written and read back as the same cells.

#include "core/tables/clipboard_cells.h"
#include "fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velquor;
    if (size > fuzz::kMaxInputBytes) return -1;
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    const CellBlock cells = ParseClipboardCells(text);
    for (const auto& row : cells)
        if (row.empty()) __builtin_trap();  // every row has a cell
    if (ParseClipboardCells(FormatClipboardCells(cells)) != cells) __builtin_trap();
    return 0;
}
