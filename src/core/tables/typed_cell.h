#pragma once
// What a cell holds after the user typed into it.

#include <string>
#include <string_view>

namespace velquor {

// Tabs and line ends become spaces: they would split the table when the
// saved file is read again. Everything else stays as typed.
std::u16string TypedCellText(std::u16string_view typed);

}  // namespace velquor
