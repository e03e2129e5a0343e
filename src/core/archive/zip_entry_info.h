#pragma once
// What CZipReader tells about one entry of a zip archive.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velquor {

// Room for an entry's name and comment, as the reader asks minizip for them;
// longer ones are cut to this many bytes.
inline constexpr std::size_t kZipNameCapacity = 260;
inline constexpr std::size_t kZipCommentCapacity = 255;

struct ZipEntryInfo {
    std::string name;  // path inside the archive, every "/" turned into "\"
    std::string comment;
    std::uint32_t versionMadeBy = 0;
    std::uint32_t versionNeeded = 0;
    std::uint32_t flags = 0;
    std::uint32_t method = 0;
    std::uint32_t dosDateTime = 0;  // date in the high 16 bits, time in the low 16 (local time)
    std::uint32_t crc32 = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t unpackedSize = 0;
    std::uint32_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    bool isFolder = false;  // name ends in "\"
};

}  // namespace velquor
