#pragma once
// The archive original of a file named by a tree path: the archive entry the
// path runs into, or the entry a loose file overrides.

#include <optional>
#include <string>

namespace velquor::cli {

struct OriginalEntry {
    std::string archive;  // tree path
    std::string entry;    // "/" separators, as the archive is asked for it
};

// For a tree path into an archive, that entry; for a loose file's tree path,
// the entry of an archive below dataFolder (a tree path) that it overrides,
// found as the game finds it; nothing when it overrides none.
std::optional<OriginalEntry> FindOriginalEntry(const std::string& treePath, const std::string& dataFolder);

// Extracts the entry into folder (the program's form) and reads its bytes.
// False with a message when it cannot be read; label: the entry's tree path
// as extracted, for messages and diffs.
bool ReadOriginalEntry(const OriginalEntry& original, const std::string& folder, std::string& bytes, std::string& label,
                       std::string& error);

}  // namespace velquor::cli
