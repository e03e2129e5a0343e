#pragma once
// The CHANGES.txt of a mod package: for each file it holds, in the
// package's order, how it differs from the game's original. Table documents
// table by table: each changed cell with its row and column headings, its
// line in the original and the old and new values; rows, columns and tables
// added and removed. Other texts as a unified diff of their lines; other
// files by their sizes. Files the game has no original of are named as new.
// UTF-8 throughout, LF line ends, nothing that depends on where or when it
// is made.

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

struct ChangedFile {
    enum class State { Changed, New, Same, OriginalUnreadable };
    State state = State::New;
    std::string entryName;      // in the package ("GameDataSets/...")
    std::string originalLabel;  // the original, as a path below the data folder into its archive
    std::string originalBytes;  // Changed: the original's bytes
    std::string changedBytes;   // Changed: the loose copy's bytes
};

// One file's part: its name, then what changed, then a blank line.
std::string DescribeFileChange(const ChangedFile& file);

// The whole text, from the parts in order.
std::string FormatChangesFile(const std::vector<std::string>& parts);

}  // namespace velquor
