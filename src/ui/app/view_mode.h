#pragma once
// What the right-hand side of the main window shows. Set only by entry opening;
// it decides what Save, Cut, Copy and Paste do.

#include <cstdint>

namespace velquor {

enum class ViewMode : std::int32_t { None = 0, Image = 1, Table = 2, Text = 3 };

}  // namespace velquor
