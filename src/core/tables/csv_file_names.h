#pragma once
// The names of the files that tables are exported to.

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

// One file name (UTF-8) per table name, extension (with its dot) added: safe
// on every platform (no separators, reserved characters, control characters,
// reserved device names, leading dot or trailing dot or space; not longer
// than kMaxExportNameLength characters) and unique among them without regard
// to letter case, a later table of a name already given getting "-2", "-3"
// and so on. The same table names always give the same file names.
std::vector<std::string> ExportFileNames(const std::vector<std::u16string>& tableNames, std::string_view extension);

inline constexpr std::size_t kMaxExportNameLength = 100;

}  // namespace velquor
