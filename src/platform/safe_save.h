#pragma once
// Saving a user's file so that a failure never leaves it truncated: the bytes
// go to a temporary file beside the target, which is then renamed over it.

#include <string>
#include <string_view>

namespace velquor {

// Writes bytes to nativePath through a temporary file in the same folder.
// On failure the old file is unchanged, no temporary file stays behind, and
// errorText says why (the system's reason).
bool SaveFileReplacing(const std::string& nativePath, std::string_view bytes, std::string& errorText);

}  // namespace velquor
