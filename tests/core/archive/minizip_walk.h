#pragma once
// What minizip's own walk gives for an archive (unzGoToFirstFile, then
// unzGoToNextFile, with unzGetCurrentFileInfo at every entry), and the search
// by name built from minizip's calls alone: the measure that the archive
// index is held to by the tests and the zip fuzz target.

#include "core/archive/zip_entry_info.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velquor::test {

// An entry's data as minizip reads it.
struct MinizipData {
    bool complete = false;  // read to its end, with a matching checksum
    bool tooLarge = false;  // longer than the limit asked for; data holds the start
    std::string data;
};

struct MinizipEntry {
    bool readable = false;              // unzGetCurrentFileInfo succeeded
    ZipEntryInfo info;                  // filled as the reader fills it
    std::uint64_t directoryOffset = 0;  // unzGetFilePos64
    std::uint64_t number = 0;
    std::optional<MinizipData> data;
};

struct MinizipListing {
    std::vector<MinizipEntry> entries;
    // unzGetCurrentFileInfo after the step past the last entry failed.
    bool readableAfterEnd = false;
};

class CMinizipWalk {
public:
    CMinizipWalk() = default;
    ~CMinizipWalk();
    CMinizipWalk(const CMinizipWalk&) = delete;
    CMinizipWalk& operator=(const CMinizipWalk&) = delete;

    // Opens the archive at a native path with the reader's file functions:
    // as it stands, then (for a file that begins with an end record) behind
    // one zero byte.
    bool Open(const std::string& nativePath);

    // Walks every entry; the data of the first `withData` entries is read
    // too, up to dataLimit bytes each.
    MinizipListing Walk(std::size_t withData = 0, std::size_t dataLimit = 0);

    // The entry the search by name finds from the first entry, or -1: minizip's
    // unzLocateFile(name, 2), then a walk comparing each listed name ("\"
    // separators) ignoring case, noting the first entry whose last component
    // is the name when matchBareName is set.
    std::int64_t Find(const char* name, bool matchBareName);

private:
    void* m_handle = nullptr;
};

// How far DifferenceFromMinizip goes.
struct ComparisonLimits {
    std::size_t entriesLookedUp = 50;  // the first entries whose names are looked up
    std::size_t entriesExtracted = 8;  // the first entries extracted (with a scratch folder)
    std::size_t dataLimit = std::size_t{8} << 20;
    std::string scratchFolder;  // native; empty: nothing is extracted
};

// The first way in which CZipReader, reading through the archive index,
// differs from minizip's own walk on the archive at a native path: whether it
// opens, the entries and every field, where minizip finds each entry, the
// entry current after the last, the search by name (before and after the
// index's lookup tables are made), and what extraction writes. Empty when
// there is none.
std::string DifferenceFromMinizip(const std::string& nativePath, const ComparisonLimits& limits);

}  // namespace velquor::test
