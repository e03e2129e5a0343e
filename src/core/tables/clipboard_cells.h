#pragma once
// Cells on the clipboard in the tab-separated form spreadsheet programs copy
// and paste: tabs between the cells of a row, CR LF after each row, and a
// cell that holds a tab, a line end or a double quote in double quotes, its
// quotes doubled.

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

using CellBlock = std::vector<std::vector<std::u16string>>;  // rows of cells

std::u16string FormatClipboardCells(const CellBlock& cells);

// Reads what a spreadsheet program (or FormatClipboardCells) put on the
// clipboard. Rows end at CR LF, LF or CR; a line end at the very end adds no
// row. A quoted cell may hold tabs and line ends; a cell whose opening quote
// is never closed is read as it stands. Rows may differ in length.
CellBlock ParseClipboardCells(std::u16string_view text);

}  // namespace velquor
