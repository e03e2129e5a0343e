#include "core/archive/zip_end_record.h"

#include "core/archive/zip_field_cursor.h"

#include <algorithm>

namespace velquor {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
// The end records are looked for this far back from the end of the file.
constexpr std::uint64_t kSearchSpan = 0xffff;
constexpr std::uint64_t kZip64EndRecordSize = 56;

// The last position in [tail start, end - 4] where the signature begins, or 0
// when there is none. minizip takes a signature at offset 0 for none as well.
std::uint64_t FindLastSignature(const CZipBytes& tail, std::uint32_t signature) {
    if (tail.Size() <= 4) return 0;
    for (std::uint64_t position = tail.End() - 4;; --position) {
        if (ReadLittleEndian(tail.At(position), 4) == signature) return position;
        if (position == tail.Start()) return 0;
    }
}

// The position of the zip64 end record named by a zip64 locator, or 0.
std::uint64_t FindZip64EndRecord(const CArchiveFile& file, std::uint64_t padding, const CZipBytes& tail) {
    const std::uint64_t locator = FindLastSignature(tail, kZip64LocatorSignature);
    if (locator == 0) return 0;
    CZipFieldCursor cursor(tail, locator);
    cursor.Field(4);                     // signature
    if (cursor.Field(4) != 0) return 0;  // the disk holding the zip64 end record
    const std::uint64_t endRecord = cursor.Field(8);
    if (cursor.Field(4) != 1) return 0;  // number of disks
    CZipBytes record;
    if (!record.Load(file, padding, endRecord, 4)) return 0;
    CZipFieldCursor signature(record, endRecord);
    return signature.Field(4) == kZip64EndSignature ? endRecord : 0;
}

}  // namespace

std::optional<ZipDirectoryPlace> FindZipDirectory(const CArchiveFile& file, std::uint64_t padding) {
    const std::uint64_t size = file.Size() + padding;
    CZipBytes tail;
    const std::uint64_t span = std::min(size, kSearchSpan);
    if (!tail.Load(file, padding, size - span, span)) return std::nullopt;

    ZipDirectoryPlace place;
    std::uint64_t disk = 0, directoryDisk = 0, entriesOnDisk = 0;
    place.endRecord = FindZip64EndRecord(file, padding, tail);
    if (place.endRecord != 0) {
        place.zip64 = true;
        CZipBytes record;
        if (!record.Load(file, padding, place.endRecord, kZip64EndRecordSize)) return std::nullopt;
        CZipFieldCursor cursor(record, place.endRecord);
        cursor.Field(4);  // signature
        cursor.Field(8);  // size of the record
        cursor.Field(2);  // version made by
        cursor.Field(2);  // version needed
        disk = cursor.Field(4);
        directoryDisk = cursor.Field(4);
        place.entryCount = cursor.Field(8);
        entriesOnDisk = cursor.Field(8);
        place.directorySize = cursor.Field(8);
        place.directoryOffset = cursor.Field(8);
    } else {
        place.endRecord = FindLastSignature(tail, kEndSignature);
        if (place.endRecord == 0) return std::nullopt;
        CZipFieldCursor cursor(tail, place.endRecord);
        cursor.Field(4);  // signature
        disk = cursor.Field(2);
        directoryDisk = cursor.Field(2);
        place.entryCount = cursor.Field(2);
        entriesOnDisk = cursor.Field(2);
        place.directorySize = cursor.Field(4);
        place.directoryOffset = cursor.Field(4);
    }
    // Archives split over several disks are not read.
    if (entriesOnDisk != place.entryCount || directoryDisk != 0 || disk != 0) return std::nullopt;
    // minizip adds these without a check for overflow, and so does this.
    if (place.endRecord < place.directoryOffset + place.directorySize) return std::nullopt;
    return place;
}

}  // namespace velquor
