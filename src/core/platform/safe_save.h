#pragma once
// Saving a user's file so that a failure never leaves it truncated: the bytes
// go to a temporary file beside the target, which is then renamed over it.

#include <string>
#include <string_view>

namespace velquor {

// Writes bytes to nativePath through a temporary file in the same folder.
// On failure the old file is unchanged, no temporary file stays behind, and
// errorText says why (the system's reason).
//
// The temporary file is named ".<name>.velquor-<pid>-<6 characters>" after
// the writing process. A process killed in the middle of a save leaves its
// temporary file behind; the next save of the same target removes those of
// processes that no longer run (regular files only, links are not followed)
// and never touches one of a live process.
bool SaveFileReplacing(const std::string& nativePath, std::string_view bytes, std::string& errorText);

}  // namespace velquor
