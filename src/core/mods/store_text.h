#pragma once
// The lines and fields of the mod store's own text files (its manifest and
// journal): lines end in LF, fields are separated by tabs.

#include <string_view>
#include <vector>

namespace velquor {

// The lines, without their LF; a last line without one counts as well, and
// an empty text has none.
std::vector<std::string_view> SplitStoreLines(std::string_view text);

// The fields of one line (at least one, perhaps empty).
std::vector<std::string_view> SplitStoreFields(std::string_view line);

}  // namespace velquor
