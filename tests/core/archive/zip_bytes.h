#pragma once
// Zip archives laid out byte by byte in the test, for what minizip's writer
// does not make: zip64 records, names with "\", counts in the end record that
// do not match the directory, bytes before the archive.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velquor::test {

struct RawEntry {
    RawEntry(std::string name, std::string data, bool deflated = false, std::string comment = {},
             bool zip64Fields = false, std::string zip64FieldPadding = {})
        : name(std::move(name)), data(std::move(data)), deflated(deflated), comment(std::move(comment)),
          zip64Fields(zip64Fields), zip64FieldPadding(std::move(zip64FieldPadding)) {}

    std::string name;  // as stored
    std::string data;
    bool deflated;
    std::string comment;
    // Sizes and offset in the directory record given by a zip64 field.
    bool zip64Fields;
    // Bytes added to the zip64 field beyond its values (readers that trust
    // the field's length skip them; minizip does not).
    std::string zip64FieldPadding;
};

struct RawArchive {
    RawArchive(std::vector<RawEntry> entries = {}, std::string before = {}, std::string comment = {},
               std::optional<std::uint16_t> claimedCount = std::nullopt, bool zip64EndRecord = false)
        : entries(std::move(entries)), before(std::move(before)), comment(std::move(comment)),
          claimedCount(claimedCount), zip64EndRecord(zip64EndRecord) {}

    std::vector<RawEntry> entries;
    std::string before;   // bytes before the archive (a self-extractor's program); offsets do not count them
    std::string comment;  // the archive's comment, at the very end
    // The entry count written into the end record, when not the true one.
    std::optional<std::uint16_t> claimedCount;
    // A zip64 end record and locator before the end record, whose own fields
    // then say 0xFFFF and 0xFFFFFFFF.
    bool zip64EndRecord;
};

// The archive's bytes; the time of every entry is kFixtureDosTime.
std::string BuildZipBytes(const RawArchive& archive);

}  // namespace velquor::test
