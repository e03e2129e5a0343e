#pragma once
// Where an archive's central directory lies, found from its end records the
// way minizip finds it: the last end-of-directory signature in the last 64 KiB
// of the file, or a zip64 locator there pointing at a zip64 end record, and
// the fields of that record, with minizip's checks.

#include "core/archive/archive_file.h"

#include <cstdint>
#include <optional>

namespace velquor {

struct ZipDirectoryPlace {
    std::uint64_t endRecord = 0;        // position of the end record used (the zip64 one in a zip64 archive)
    std::uint64_t directoryOffset = 0;  // as the end record gives them
    std::uint64_t directorySize = 0;
    std::uint64_t entryCount = 0;
    bool zip64 = false;

    // Bytes before the archive proper (a self-extractor's program, say): the
    // directory is taken to end where the end record begins.
    std::uint64_t BytesBefore() const { return endRecord - (directoryOffset + directorySize); }
    // Where the first directory record is read.
    std::uint64_t FirstRecord() const { return directoryOffset + BytesBefore(); }
};

// The directory of the archive in file, shown behind `padding` zero bytes;
// nothing where minizip refuses to open the archive (or the file cannot be
// read). Positions count the padding.
std::optional<ZipDirectoryPlace> FindZipDirectory(const CArchiveFile& file, std::uint64_t padding);

}  // namespace velquor
