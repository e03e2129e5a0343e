#pragma once
// The rules the data tree lives by, on item texts alone: which items get a
// placeholder child, and how tree paths are built.

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

inline constexpr const char* kTopItemText = "GameDataSets";
inline constexpr const char* kPlaceholderText = "This is a dummy";

// An item gets a placeholder child when its text has no extension or is an archive.
bool NeedsPlaceholder(std::string_view text);

// The install folder, then "\" and each text from the top item down.
std::string JoinTreePath(std::string_view installFolder, const std::vector<std::string_view>& textsFromTop);

}  // namespace velquor
