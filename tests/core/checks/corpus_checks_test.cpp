// Real table documents written by another game's tools, as the originals of
// an archive: the checks must not flood them with alarms. Read where the
// shared corpus lies; skipped without it.

#include "check_test_support.h"

#include <algorithm>

namespace velquor {
namespace {

using Lines = std::vector<std::string>;

class CorpusChecksTest : public test::CheckTest {};

TEST_F(CorpusChecksTest, RealTablesAsOriginalsAndAsCopies) {
    const auto shared = test::SharedFolder();
    if (!shared) GTEST_SKIP() << "the shared corpus is absent";
    const std::filesystem::path folder = *shared / "corpus" / "tables" / "supremacy-botf2";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no table documents in the corpus";
    std::vector<test::FixtureEntry> entries;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        entries.push_back({"Tables/" + file.path().filename().string(), test::ReadFileBytes(file.path())});
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    test::WriteZip(m_data / "Data.mob", entries);

    // What the game as shipped has: one row with a value past its headings.
    EXPECT_EQ(Check(), Lines{});
    EXPECT_EQ(Check(true), Lines{"warning empty-column-heading Data.mob\\Tables\\LeaderTables.txt 2 "
                                 "AttitudeModifiers// (inherited)"});

    // A mod's copies, each a value changed that stays what its column holds.
    for (const test::FixtureEntry& entry : entries) {
        std::string copy = entry.data;
        const std::size_t digit = copy.find_first_of("123456789", copy.find("RowHeadingsStart"));
        if (digit != std::string::npos) copy[digit] = copy[digit] == '9' ? '8' : char(copy[digit] + 1);
        Write(entry.name, copy);
    }
    for (const std::string& line : Check()) EXPECT_NE(line.find("same-as-original"), std::string::npos) << line;
}

}  // namespace
}  // namespace velquor
