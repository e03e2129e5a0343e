#pragma once
// Zip archives written in the test with minizip's zip writer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velquor::test {

// 2021-06-15 13:45:30, local time.
inline constexpr std::uint32_t kFixtureDosTime =
    (((2021u - 1980u) << 9 | 6u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 15u);

struct FixtureEntry {
    FixtureEntry(std::string name, std::string data, std::uint32_t dosDateTime = kFixtureDosTime, bool deflated = true,
                 std::string comment = {})
        : name(std::move(name)), data(std::move(data)), dosDateTime(dosDateTime), deflated(deflated),
          comment(std::move(comment)) {}

    std::string name;  // as stored ("/" separators)
    std::string data;
    std::uint32_t dosDateTime;
    bool deflated;
    std::string comment;
};

// Writes the entries in this order; throws when minizip refuses.
void WriteZip(const std::filesystem::path& path, const std::vector<FixtureEntry>& entries);

// Bytes that deflate poorly, so an entry spans several copy blocks.
std::string NoisyBytes(std::size_t size, std::uint32_t seed);

}  // namespace velquor::test
