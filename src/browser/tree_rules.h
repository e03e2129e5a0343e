#pragma once
// The rules the data tree lives by, on item texts alone: what counts as an
// extension, which items get a placeholder child, and how tree paths are built.

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

inline constexpr const char* kTopItemText = "GameDataSets";
inline constexpr const char* kPlaceholderText = "This is a dummy";

// From the last "." to the end, unless a "\" or a space follows that ".";
// otherwise empty.
std::string_view PathExtension(std::string_view text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The extension is ".mob", in any letter case.
bool IsArchiveName(std::string_view text);

// An item gets a placeholder child when its text has no extension or is an archive.
bool NeedsPlaceholder(std::string_view text);

// The install folder, then "\" and each text from the top item down.
std::string JoinTreePath(std::string_view installFolder, const std::vector<std::string_view>& textsFromTop);

}  // namespace velquor
