#pragma once
// The lines and fields of the mod store's own text files (its manifest and
// journal): lines end in LF, fields are separated by tabs; and the pieces of
// the paths it records.

#include <string_view>
#include <vector>

namespace velquor {

// The pieces of a text between separators (at least one, perhaps empty).
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

// The lines, without their LF; a last line without one counts as well, and
// an empty text has none.
std::vector<std::string_view> SplitStoreLines(std::string_view text);

// The fields of one line (at least one, perhaps empty).
std::vector<std::string_view> SplitStoreFields(std::string_view line);

}  // namespace velquor
