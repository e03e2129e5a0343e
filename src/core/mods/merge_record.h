#pragma once
// The record of what a merged document was made from, kept outside it: the
// hash and path of the original, of each copy, and of the merged file as
// written, and the copy preferred. Hashing the files again tells whether a
// source changed since (the merge is then out of date) or the merged file
// was edited since (a new merge would throw that edit away).
//
// The record is UTF-8 text, one line per entry, fields separated by tabs:
//   velquor-merge 1
//   original HASH PATH     HASH is "-" when there was no original
//   copy HASH PATH         one per copy, in order
//   merged HASH PATH
//   prefer N               the copy preferred, counted from 1 (only when one was)
// Paths keep "%", tabs and line ends as "%25", "%09", "%0D" and "%0A".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

struct MergeRecord {
    struct Source {
        std::string hash;  // empty: no such file
        std::string path;
    };
    Source original;
    std::vector<Source> copies;
    Source merged;
    std::optional<std::size_t> preferred;  // from 0
};

std::string FormatMergeRecord(const MergeRecord& record);
// None when the text is not such a record.
std::optional<MergeRecord> ParseMergeRecord(std::string_view text);

// The record's file beside a merged file (a native path): its name and ".merge".
std::string MergeRecordPathBeside(const std::string& mergedNative);

// True when a file recorded with hash now has other bytes (none: it is gone),
// or is there when none was.
bool SourceChanged(const MergeRecord::Source& recorded, const std::optional<std::string>& bytes);

}  // namespace velquor
