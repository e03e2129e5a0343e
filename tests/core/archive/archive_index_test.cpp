// The archive index against minizip's own walk: every archive gives the same
// entries, fields, positions, lookups and extracted data either way.

#include "core/archive/archive_index.h"
#include "core/archive/zip_reader.h"
#include "minizip_walk.h"
#include "test_support.h"
#include "zip_bytes.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace velquor {
namespace {

namespace fs = std::filesystem;
using test::RawArchive;
using test::RawEntry;

// Lists every entry name by index, with "<unreadable>" in place of a record that ReadEntryInfo
// rejects. An archive that fails to open gives an empty list, just as an empty archive does.
std::vector<std::string> ListNames(const std::string& path) {
    CZipReader reader;
    std::vector<std::string> names;
    if (!reader.OpenArchive(path.c_str())) return names;
    ZipEntryInfo info;
    for (std::int64_t i = 0; i < reader.CountEntries(); ++i)
        names.push_back(reader.ReadEntryInfo(i, info) ? info.name : "<unreadable>");
    return names;
}

TEST(ArchiveIndex, CorpusArchivesReadAsMinizipReadsThem) {
    const auto shared = test::SharedFolder();
    if (!shared) GTEST_SKIP() << "the shared corpus is absent";
    int archives = 0;
    // Every regular file under corpus/zip is compared, whatever its extension.
    for (const auto& item : fs::recursive_directory_iterator(*shared / "corpus" / "zip")) {
        if (!item.is_regular_file()) continue;
        ++archives;
        test::TempFolder scratch;
        test::ComparisonLimits limits;
        limits.scratchFolder = scratch.str();
        // DifferenceFromMinizip returns an empty string when the index and minizip agree, and
        // otherwise a text naming the first step or field where they differ.
        EXPECT_EQ(test::DifferenceFromMinizip(item.path().string(), limits), "") << item.path();
    }
    // Guards against a corpus folder that exists but holds almost nothing, which would otherwise
    // pass after comparing next to no archives.
    EXPECT_GT(archives, 100);
}

const std::string kText = "Entry text\tvalue 1\n";
// At 70000 bytes the noise is larger than the 20480-byte buffer the minizip walk reads with, so
// its data comes back over several reads.
const std::string kNoise = test::NoisyBytes(70000, 5);

// One built archive, with the names ListNames should give. Those names use "\" where the archive's
// names use "/".
struct BuiltCase {
    const char* label;
    RawArchive archive;
    std::vector<std::string> names;  // as listed
};

class BuiltArchiveTest : public ::testing::TestWithParam<BuiltCase> {};

// Each archive is built into A.mob and listed by name, then compared with minizip. A scratch
// folder is set, so the comparison may extract entries too.
TEST_P(BuiltArchiveTest, ReadsAsMinizipReadsIt) {
    const BuiltCase& c = GetParam();
    test::TempFolder temp;
    const std::string path = (temp / "A.mob").string();
    test::WriteFileBytes(path, test::BuildZipBytes(c.archive));
    EXPECT_EQ(ListNames(path), c.names);
    test::ComparisonLimits limits;
    limits.scratchFolder = (temp / "scratch").string();
    EXPECT_EQ(test::DifferenceFromMinizip(path, limits), "");
}

// The same three entries with the end record's entry count overridden. The cases built from it
// expect all three to be listed for claimed counts 0, 0xFFFF and 7, but only the first two for a
// claimed count of 2.
RawArchive ThreeEntries(std::optional<std::uint16_t> claimedCount) {
    RawArchive archive;
    archive.entries = {{"a.txt", kText}, {"data/b.txt", kText, true}, {"data/c.bin", kNoise}};
    archive.claimedCount = claimedCount;
    return archive;
}

// The lambda turns each case's label into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Archives, BuiltArchiveTest,
    ::testing::Values(
        BuiltCase{"StoredAndDeflatedWithComments",
                  RawArchive{{{"tables/ships.txt", kText, true, "entry comment"},
                              {"pictures/", ""},
                              {"pictures/big.bin", kNoise, false, std::string(300, 'c')}},
                             "",
                             "the archive's comment"},
                  {"tables\\ships.txt", "pictures\\", "pictures\\big.bin"}},
        BuiltCase{"NamesWithBackslashes",
                  RawArchive{{{"data\\file.txt", kText}, {"Data/FILE.TXT", kText}, {"x\\y\\z.txt", kText, true}}},
                  {"data\\file.txt", "Data\\FILE.TXT", "x\\y\\z.txt"}},
        BuiltCase{"Empty", RawArchive{}, {}}, BuiltCase{"EmptyWithComment", RawArchive{{}, "", "nothing here"}, {}},
        BuiltCase{"Zip64",
                  RawArchive{{{"a.txt", kText, false, "", true}, {"data/b.bin", kNoise, true, "note", true}},
                             "",
                             "",
                             std::nullopt,
                             true},
                  {"a.txt", "data\\b.bin"}},
        // The zip64 field is longer than its values: minizip reads the next
        // field and the comment from where its values end.
        BuiltCase{"Zip64FieldWithPadding",
                  RawArchive{{{"a.txt", kText, false, "comment", true, std::string(8, '\x01')},
                              {"b.txt", kText, false, "", true, "\x09\x00\x02\x00xy"}}},
                  {"a.txt", "b.txt"}},
        BuiltCase{"EndRecordCountsNone", ThreeEntries(0), {"a.txt", "data\\b.txt", "data\\c.bin"}},
        BuiltCase{"EndRecordCountsOverflowed", ThreeEntries(0xFFFF), {"a.txt", "data\\b.txt", "data\\c.bin"}},
        BuiltCase{"EndRecordCountsFewer", ThreeEntries(2), {"a.txt", "data\\b.txt"}},
        BuiltCase{"EndRecordCountsMore", ThreeEntries(7), {"a.txt", "data\\b.txt", "data\\c.bin"}},
        BuiltCase{"BytesBeforeTheArchive",
                  RawArchive{{{"a.txt", kText}, {"b.txt", kText, true}}, std::string(1000, 'M')},
                  {"a.txt", "b.txt"}}),
    [](const ::testing::TestParamInfo<BuiltCase>& info) { return info.param.label; });

// Archives written by minizip's own writer, cut at every length: the index
// opens exactly those minizip opens, with the same entries.
TEST(ArchiveIndex, EveryPrefixReadsAsMinizipReadsIt) {
    test::TempFolder temp;
    test::WriteZip(temp / "whole.mob", {{"data/a.txt", std::string(300, 'a'), test::kFixtureDosTime, true, "note"},
                                        {"data/", ""},
                                        {"b.bin", test::NoisyBytes(64, 3), 0x4A2F6B5Du, false}});
    // The whole archive's bytes are kept, so that every prefix from 0 bytes up to the full length
    // can be written in turn. Both readers must agree on whether each prefix opens, and on what it
    // lists.
    const std::string whole = test::ReadFileBytes(temp / "whole.mob");
    const std::string path = (temp / "prefix.mob").string();
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        test::WriteFileBytes(path, whole.substr(0, size));
        // The default limits leave scratchFolder empty, so no entry is extracted for the prefixes.
        EXPECT_EQ(test::DifferenceFromMinizip(path, {}), "") << size;
    }
}

TEST(ArchiveIndex, ListingAndLookupOfManyEntriesTakeOnePass) {
    test::TempFolder temp;
    RawArchive archive;
    // 20000 empty entries, added in order, so entry i is named "data/ei.txt" and sits at index i.
    for (int i = 0; i < 20000; ++i) archive.entries.push_back({"data/e" + std::to_string(i) + ".txt", ""});
    archive.claimedCount = 0;  // counted from the directory
    const std::string path = (temp / "many.mob").string();
    test::WriteFileBytes(path, test::BuildZipBytes(archive));

    const auto start = std::chrono::steady_clock::now();
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ASSERT_EQ(reader.CountEntries(), 20000);
    ZipEntryInfo info;
    // After this loop, info holds the last entry's record, whose "/" has become "\".
    for (std::int64_t i = 0; i < reader.CountEntries(); ++i) ASSERT_TRUE(reader.ReadEntryInfo(i, info));
    EXPECT_EQ(info.name, "data\\e19999.txt");
    // The lookup tables are built first, so the timed lookups below go through them.
    reader.Index()->PrepareLookups();
    for (int i = 0; i < 20000; i += 7) {
        // The bare name "ei.txt" with bare-name matching on must land on index i.
        ASSERT_TRUE(reader.FindEntry(("e" + std::to_string(i) + ".txt").c_str(), true));
        ASSERT_EQ(reader.CurrentIndex(), i);
    }
    // Walking from the first entry for each index or name would take minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// A reader opened with the index of an earlier one reads no directory; once
// the file has changed, it indexes the archive afresh.
TEST(ArchiveIndex, KeptIndexServesLaterReadersOfTheSameFile) {
    test::TempFolder temp;
    const std::string path = (temp / "A.mob").string();
    test::WriteZip(path, {{"data/a.txt", "first"}});
    CZipReader first;
    ASSERT_TRUE(first.OpenArchive(path.c_str()));
    // The shared_ptr keeps the index alive after CloseArchive, which drops the reader's own
    // pointer to it.
    const std::shared_ptr<const CArchiveIndex> kept = first.Index();
    first.CloseArchive();
    EXPECT_EQ(first.Index(), nullptr);

    CZipReader again;
    // Given the kept index for the unchanged file, the reader takes that same object instead of
    // building one.
    ASSERT_TRUE(again.OpenArchive(path.c_str(), kept));
    EXPECT_EQ(again.Index(), kept);
    ASSERT_TRUE(again.FindEntry("a.txt", true));
    ASSERT_TRUE(again.ExtractCurrent((temp.str() + "\\out").c_str(), false));
    EXPECT_EQ(test::ReadFileBytes(temp / "out" / "data" / "a.txt"), "first");

    // Another archive of the same size and time is not taken for this one.
    const std::string other = (temp / "B.mob").string();
    // A copy with the same bytes, size and modification time but another path gets an index of its
    // own.
    fs::copy_file(path, other);
    fs::last_write_time(other, fs::last_write_time(path));
    CZipReader elsewhere;
    ASSERT_TRUE(elsewhere.OpenArchive(other.c_str(), kept));
    EXPECT_NE(elsewhere.Index(), kept);

    // Each change keeps either the size or the time the kept index was built with, so neither one
    // alone can vouch for the file.
    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"rewritten, same size",
         [&] {
             const auto time = fs::last_write_time(path);
             // "data/b.txt" and "other" are as long as "data/a.txt" and "first", so the rewritten
             // archive keeps the old size. The time is then moved 2 seconds on.
             test::WriteZip(path, {{"data/b.txt", "other"}});
             fs::last_write_time(path, time + std::chrono::seconds(2));
         }},
        {"rewritten, same time",
         [&] {
             const auto time = fs::last_write_time(path);
             test::WriteZip(path, {{"data/b.txt", "longer data"}, {"c.txt", ""}});
             // Here the size changes but the old modification time is put back.
             fs::last_write_time(path, time);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        CZipReader later;
        ASSERT_TRUE(later.OpenArchive(path.c_str(), kept));
        EXPECT_NE(later.Index(), kept);
        // a.txt is no longer found and b.txt is, which shows the new directory was read rather
        // than the kept one.
        EXPECT_FALSE(later.FindEntry("a.txt", true));
        EXPECT_TRUE(later.FindEntry("b.txt", true));
    }
    // A file that is no longer an archive is refused, kept index or not.
    test::WriteFileBytes(path, "not an archive");
    CZipReader refused;
    // The kept index is not used to open a file that no longer holds an archive.
    EXPECT_FALSE(refused.OpenArchive(path.c_str(), kept));
}

}  // namespace
}  // namespace velquor
