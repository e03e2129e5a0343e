/*
 * Tests CZipReader on archives written by WriteZip into a fresh temp folder per test. The tests
 * cover listed fields, cutting of long names, one walk against access by index, search by name,
 * opening and failing to open, the target folder, extraction to disk and reading into memory.
 * Paths passed to the reader are built with "\" on the temp folder's string, while checks on disk
 * go through std::filesystem. Listed names are expected with "/" turned into "\". The
 * parameterised suites share the ZipReaderTest fixture, and each case is named by its label.
 */
#include "core/archive/zip_reader.h"
#include "core/platform/file_times.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace velquor {
namespace {

namespace fs = std::filesystem;
using test::FixtureEntry;
using test::TempFolder;
using test::WriteZip;

// The names of every entry, walked in one pass.
std::vector<std::string> WalkNames(CZipReader& reader) {
    // With no filter, SeekFirst and SeekNext step through each entry. An entry whose info cannot
    // be read is left out, so a list shorter than CountEntries shows unreadable entries.
    std::vector<std::string> names;
    ZipEntryInfo info;
    for (bool more = reader.SeekFirst(nullptr); more; more = reader.SeekNext(nullptr)) {
        if (reader.ReadCurrentInfo(info)) names.push_back(info.name);
    }
    return names;
}

// Every regular file below a folder, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    // Sorted, so that comparisons do not depend on the order of the directory iteration.
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (item.is_regular_file()) files.push_back(fs::relative(item.path(), folder).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// EXPECT rather than ASSERT, because gtest's ASSERT needs a void function. On failure, st stays
// zeroed and 0 is returned.
std::time_t ModificationTime(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.string().c_str(), &st), 0) << path;
    return st.st_mtime;
}

class ZipReaderTest : public ::testing::Test {
protected:
    // Returns the native path of the written file. RefusedNameTest relies on the default "A.mob"
    // being the only file in the folder.
    std::string Archive(const std::vector<FixtureEntry>& entries, const std::string& fileName = "A.mob") {
        WriteZip(m_temp / fileName, entries);
        return (m_temp / fileName).string();
    }
    TempFolder m_temp;
};

TEST_F(ZipReaderTest, ReadsEveryFieldOfAnEntry) {
    const std::string data(1000, 'x');
    // FixtureEntry order is name, data, DOS time, deflated, comment; the first entry is deflated
    // (method 8) and the folder entry stored (method 0).
    const std::string path = Archive({{"data/sub/file.txt", data, test::kFixtureDosTime, true, "a comment"},
                                      {"data/", "", test::kFixtureDosTime, false, ""}});
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ASSERT_EQ(reader.CountEntries(), 2);

    ZipEntryInfo info;
    ASSERT_TRUE(reader.ReadEntryInfo(0, info));
    EXPECT_EQ(info.name, "data\\sub\\file.txt");
    EXPECT_EQ(info.comment, "a comment");
    EXPECT_EQ(info.method, 8u);
    EXPECT_EQ(info.dosDateTime, test::kFixtureDosTime);
    EXPECT_EQ(info.unpackedSize, 1000u);
    // A thousand identical bytes deflate to far less than 100.
    EXPECT_LT(info.packedSize, 100u);
    EXPECT_EQ(info.crc32, 0x3b41c9e6u);  // CRC-32 of 1000 "x"
    // Only a lower bound, since the writer picks the version.
    EXPECT_GE(info.versionNeeded, 20u);
    EXPECT_FALSE(info.isFolder);

    ASSERT_TRUE(reader.ReadEntryInfo(1, info));
    EXPECT_EQ(info.name, "data\\");
    EXPECT_EQ(info.method, 0u);
    EXPECT_TRUE(info.comment.empty());
    EXPECT_TRUE(info.isFolder);
}

TEST_F(ZipReaderTest, CutsLongNamesAndComments) {
    const std::string longName = std::string(150, 'n') + "/" + std::string(150, 'm');
    const std::string path = Archive({{longName, "x", test::kFixtureDosTime, true, std::string(300, 'c')}});
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ZipEntryInfo info;
    ASSERT_TRUE(reader.ReadEntryInfo(0, info));
    // The name is cut to 260 characters (150 + "\" + 109) and the comment to 255.
    EXPECT_EQ(info.name, std::string(150, 'n') + "\\" + std::string(109, 'm'));
    EXPECT_EQ(info.comment, std::string(255, 'c'));
}

TEST_F(ZipReaderTest, OnePassGivesWhatEachIndexGives) {
    std::vector<FixtureEntry> entries;
    // 300 entries; those with i % 7 == 0 (0, 7, …, 294, so 43 of them) are folders named "fN/".
    for (int i = 0; i < 300; ++i)
        entries.push_back({"f" + std::to_string(i) + (i % 7 ? ".txt" : "/"), "x", test::kFixtureDosTime, false});
    const std::string path = Archive(entries);
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    const std::vector<std::string> walked = WalkNames(reader);
    // Each name from the single walk must equal what ReadEntryInfo gives for the same index.
    ASSERT_EQ(static_cast<std::int64_t>(walked.size()), reader.CountEntries());
    for (std::size_t i = 0; i < walked.size(); ++i) {
        ZipEntryInfo info;
        ASSERT_TRUE(reader.ReadEntryInfo(static_cast<std::int64_t>(i), info));
        EXPECT_EQ(info.name, walked[i]) << i;
    }
}

TEST_F(ZipReaderTest, IndexesOutsideTheArchiveAreRefused) {
    const std::string path = Archive({{"a.txt", "a"}, {"b.txt", "b"}});
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ZipEntryInfo info;
    // -1, one past the last and INT64_MAX are all refused, while index 1, the last entry, is
    // accepted.
    for (std::int64_t index : {std::int64_t{-1}, std::int64_t{2}, INT64_MAX}) {
        EXPECT_FALSE(reader.SeekEntry(index)) << index;
        EXPECT_FALSE(reader.ReadEntryInfo(index, info)) << index;
    }
    EXPECT_TRUE(reader.SeekEntry(1));
}

TEST_F(ZipReaderTest, EmptyArchiveHasNoEntries) {
    const std::string path = Archive({});
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    EXPECT_EQ(reader.CountEntries(), 0);
    EXPECT_FALSE(reader.SeekFirst(nullptr));
    EXPECT_FALSE(reader.SeekEntry(0));
}

TEST_F(ZipReaderTest, ClosedReaderRefusesEverything) {
    CZipReader reader;
    ZipEntryInfo info;
    // Closing a reader that was never opened reports false, as does a second close.
    EXPECT_FALSE(reader.CloseArchive());
    EXPECT_EQ(reader.CountEntries(), 0);
    EXPECT_FALSE(reader.SeekFirst(nullptr));
    EXPECT_FALSE(reader.SeekNext("txt"));
    EXPECT_FALSE(reader.ReadCurrentInfo(info));
    EXPECT_FALSE(reader.FindEntry("a.txt", true));
    EXPECT_FALSE(reader.ExtractCurrent(m_temp.str().c_str(), false));

    const std::string path = Archive({{"a.txt", "a"}});
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    EXPECT_TRUE(reader.CloseArchive());
    EXPECT_FALSE(reader.CloseArchive());
}

TEST_F(ZipReaderTest, SeeksByExtensionIgnoringCase) {
    // Only the final extension counts, ignoring case: "b.TXT" and "e.txt" match, while
    // "dir.txt/c.bin", "d.txt.bak" and "readme" do not.
    const std::string path = Archive(
        {{"readme", "r"}, {"a.dat", "a"}, {"b.TXT", "b"}, {"dir.txt/c.bin", "c"}, {"d.txt.bak", "d"}, {"e.txt", "e"}});
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ZipEntryInfo info;
    ASSERT_TRUE(reader.SeekFirst("txt"));
    ASSERT_TRUE(reader.ReadCurrentInfo(info));
    EXPECT_EQ(info.name, "b.TXT");
    ASSERT_TRUE(reader.SeekNext("txt"));
    ASSERT_TRUE(reader.ReadCurrentInfo(info));
    EXPECT_EQ(info.name, "e.txt");
    EXPECT_FALSE(reader.SeekNext("txt"));

    // No filter (null or empty) steps through every entry.
    ASSERT_TRUE(reader.SeekFirst(""));
    // Starts at 1 for the entry that SeekFirst made current; the six entries give 6.
    int count = 1;
    while (reader.SeekNext(nullptr)) ++count;
    EXPECT_EQ(count, 6);
    EXPECT_FALSE(reader.SeekFirst("png"));
}

struct FindCase {
    const char* label;
    std::vector<std::string> stored;
    const char* query;
    bool matchBareName;
    std::optional<std::string> found;  // the name made current, or not found
};

class FindEntryTest : public ZipReaderTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindEntryTest, MakesTheRightEntryCurrent) {
    const FindCase& c = GetParam();
    std::vector<FixtureEntry> entries;
    // Each entry's data is its own name.
    for (const std::string& name : c.stored) entries.push_back({name, name});
    const std::string path = Archive(entries);
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ASSERT_EQ(reader.FindEntry(c.query, c.matchBareName), c.found.has_value());
    if (c.found) {
        ZipEntryInfo info;
        ASSERT_TRUE(reader.ReadCurrentInfo(info));
        EXPECT_EQ(info.name, *c.found);
    }
}

// Whole names match ignoring case and separator. A bare-name match happens only with
// matchBareName, must equal the whole last component, and loses to a whole-name match even one
// further on.
INSTANTIATE_TEST_SUITE_P(
    Names, FindEntryTest,
    ::testing::Values(
        FindCase{"WholeNameIgnoringCase", {"x.txt", "data/file.txt"}, "DATA/FILE.TXT", false, "data\\file.txt"},
        FindCase{"BareNameOffNeedsWholeName", {"data/file.txt"}, "file.txt", false, std::nullopt},
        FindCase{"FirstBareMatchWins", {"a/x.txt", "data/file.txt", "b/file.txt"}, "FILE.txt", true, "data\\file.txt"},
        FindCase{"WholeNameBeatsBareName", {"data/file.txt", "file.txt"}, "file.txt", true, "file.txt"},
        FindCase{"BareNameNeedsWholeLastComponent", {"data/myfile.txt"}, "file.txt", true, std::nullopt},
        FindCase{"MissingName", {"data/file.txt"}, "other.txt", true, std::nullopt},
        // Listed as "data\\file.txt" either way, so found either way.
        FindCase{"StoredWithBackslashes", {"x/file.txt", "data\\file.txt"}, "Data/File.txt", true, "data\\file.txt"},
        FindCase{"BareNameOfBackslashName", {"data\\file.txt"}, "file.txt", true, "data\\file.txt"}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return info.param.label; });

// The expected folder is the path with its last dot and what follows cut off: "X.mob" gives "X",
// "archive" stays, and "v1.2\data" gives "v1", because the dot in the folder name is the last one.
TEST_F(ZipReaderTest, OpeningSetsTheTargetFolderFromThePath) {
    struct Case {
        std::string fileName;
        std::string expected;  // relative to the temp folder
    } cases[] = {{"X.mob", "X"}, {"archive", "archive"}, {"v1.2\\data", "v1"}};
    for (const Case& c : cases) {
        // The "v1.2" folder must exist for the "v1.2\data" archive to be written.
        fs::create_directories(m_temp / "v1.2");
        const std::string windowsPath = m_temp.str() + "\\" + c.fileName;
        std::string native = windowsPath;
        // WriteZip gets the same path with "/" separators.
        std::replace(native.begin(), native.end(), '\\', '/');
        WriteZip(native, {{"a.txt", "a"}});
        CZipReader reader;
        ASSERT_TRUE(reader.OpenArchive(windowsPath.c_str())) << c.fileName;
        EXPECT_EQ(reader.TargetFolder(), m_temp.str() + "\\" + c.expected);
    }
}

// Each bad open follows a good one; the reader must end up closed with no entries, not still on
// the earlier archive. The bad files are a missing file, plain text, an empty file, the first 40
// bytes of a good archive, and a folder.
TEST_F(ZipReaderTest, FailedOpenLeavesTheReaderClosed) {
    const std::string good = Archive({{"a.txt", "a"}});
    test::WriteFileBytes(m_temp / "notzip.mob", "This is not a zip archive, only text.");
    test::WriteFileBytes(m_temp / "empty.mob", "");
    const std::string truncated = test::ReadFileBytes(good).substr(0, 40);
    test::WriteFileBytes(m_temp / "truncated.mob", truncated);
    fs::create_directories(m_temp / "folder.mob");
    for (const char* bad : {"missing.mob", "notzip.mob", "empty.mob", "truncated.mob", "folder.mob"}) {
        CZipReader reader;
        ASSERT_TRUE(reader.OpenArchive(good.c_str()));
        EXPECT_FALSE(reader.OpenArchive((m_temp / bad).string().c_str())) << bad;
        EXPECT_FALSE(reader.IsOpen()) << bad;
        EXPECT_EQ(reader.CountEntries(), 0);
    }
    CZipReader reader;
    EXPECT_FALSE(reader.OpenArchive(nullptr));
    // A null path and a path of over 5000 characters must both be refused.
    EXPECT_FALSE(reader.OpenArchive((m_temp.str() + "/" + std::string(5000, 'a') + ".mob").c_str()));
}

// Tries every prefix, from empty up to one byte short of the whole file. A prefix that opens must
// still survive a walk, reading each entry's info and extracting; those results are ignored, and
// only the search for a missing name is checked.
TEST_F(ZipReaderTest, EveryPrefixOfAnArchiveFailsCleanly) {
    const std::string whole = test::ReadFileBytes(Archive({{"data/a.txt", std::string(3000, 'a')},
                                                           {"data/", ""},
                                                           {"b.bin", test::NoisyBytes(64, 3), 0x4A2F6B5Du, false}}));
    const std::string scratch = m_temp.str() + "\\scratch";
    for (std::size_t size = 0; size < whole.size(); ++size) {
        test::WriteFileBytes(m_temp / "prefix.mob", whole.substr(0, size));
        CZipReader reader;
        if (!reader.OpenArchive((m_temp / "prefix.mob").string().c_str())) continue;
        ZipEntryInfo info;
        for (bool more = reader.SeekFirst(nullptr); more; more = reader.SeekNext(nullptr)) {
            reader.ReadCurrentInfo(info);
            reader.ExtractCurrent(scratch.c_str(), false);
        }
        EXPECT_FALSE(reader.FindEntry("missing", true));
    }
}

// SetTargetFolder creates the folders it needs. When a file stands in the way it reports false,
// yet TargetFolder still returns the path given.
TEST_F(ZipReaderTest, SetTargetFolderOnAFileKeepsThePreviousFolder) {
    test::WriteFileBytes(m_temp / "file", "x");
    CZipReader reader;
    const std::string folder = m_temp.str() + "\\made\\below";
    EXPECT_TRUE(reader.SetTargetFolder(folder));
    EXPECT_TRUE(fs::is_directory(m_temp / "made" / "below"));
    EXPECT_FALSE(reader.SetTargetFolder(m_temp.str() + "\\file"));
    EXPECT_FALSE(reader.SetTargetFolder(m_temp.str() + "\\file\\below"));
    EXPECT_EQ(reader.TargetFolder(), m_temp.str() + "\\file\\below");  // kept though it cannot be made
}

// Extraction of one entry: where it lands, what it holds, its time.
struct ExtractCase {
    const char* label;
    FixtureEntry entry;
    // When folder is null, the extraction goes to the target folder set to "out".
    const char* folder;  // below the temp folder; null: the target folder "out"
    bool flattenPath;
    const char* written;  // relative to the temp folder
};

class ExtractTest : public ZipReaderTest, public ::testing::WithParamInterface<ExtractCase> {};

TEST_P(ExtractTest, WritesTheEntryWithItsTime) {
    const ExtractCase& c = GetParam();
    const std::string path = Archive({c.entry});
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    // Used only by the IntoTheTargetFolder case, where the folder passed is null.
    ASSERT_TRUE(reader.SetTargetFolder(m_temp.str() + "\\out"));
    // A longer file already at the output place is replaced.
    test::WriteFileBytes(m_temp / c.written, std::string(70000, '#'));
    ASSERT_TRUE(reader.SeekFirst(nullptr));
    const std::string folder = c.folder ? m_temp.str() + "\\" + c.folder : std::string();
    ASSERT_TRUE(reader.ExtractCurrent(c.folder ? folder.c_str() : nullptr, c.flattenPath));

    EXPECT_EQ(test::ReadFileBytes(m_temp / c.written), c.entry.data);
    // The file's modification time must equal the entry's DOS time converted by
    // DosDateTimeToUnixTime.
    EXPECT_EQ(ModificationTime(m_temp / c.written), *DosDateTimeToUnixTime(c.entry.dosDateTime));
}

// Three full blocks plus 17 bytes, so extraction goes through several whole blocks and a partial
// last one.
const std::string kBigData = test::NoisyBytes(3 * CZipReader::kBlockSize + 17, 7);

INSTANTIATE_TEST_SUITE_P(
    Entries, ExtractTest,
    ::testing::Values(
        ExtractCase{"WithFolders", {"data/sub/file.txt", "hello"}, "scratch", false, "scratch/data/sub/file.txt"},
        ExtractCase{
            "FolderEndingInSeparator", {"data/sub/file.txt", "hello"}, "scratch\\", false, "scratch/data/sub/file.txt"},
        ExtractCase{"Flattened", {"data/sub/file.txt", "hello"}, "scratch", true, "scratch/file.txt"},
        ExtractCase{"IntoTheTargetFolder", {"a.txt", "hello"}, nullptr, false, "out/a.txt"},
        ExtractCase{"EmptyEntry", {"empty.txt", ""}, "scratch", false, "scratch/empty.txt"},
        ExtractCase{"SeveralBlocksDeflated", {"big.bin", kBigData}, "scratch", false, "scratch/big.bin"},
        ExtractCase{
            "SeveralBlocksStored", {"big.bin", kBigData, 0x4A2F6B5Du, false}, "scratch", false, "scratch/big.bin"}),
    [](const ::testing::TestParamInfo<ExtractCase>& info) { return info.param.label; });

// Extracting a folder entry succeeds and creates the destination folder, but not a folder for the
// entry itself.
TEST_F(ZipReaderTest, FolderEntryWritesNothing) {
    const std::string path = Archive({{"data/", ""}});
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ASSERT_TRUE(reader.SeekFirst(nullptr));
    EXPECT_TRUE(reader.ExtractCurrent((m_temp.str() + "\\scratch").c_str(), false));
    EXPECT_TRUE(fs::is_directory(m_temp / "scratch"));
    EXPECT_FALSE(fs::exists(m_temp / "scratch" / "data"));
}

// Names that could put a file outside the folder are listed but never extracted.
class RefusedNameTest : public ZipReaderTest, public ::testing::WithParamInterface<const char*> {};

// Each name is listed with a non-empty name, yet extraction is refused with and without
// flattening. Only A.mob may exist below the temp folder afterwards, and "in/deep" must stay
// empty.
TEST_P(RefusedNameTest, IsListedButNeverWritten) {
    const std::string path = Archive({{GetParam(), "evil"}});
    fs::create_directories(m_temp / "in" / "deep");
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ZipEntryInfo info;
    ASSERT_TRUE(reader.ReadEntryInfo(0, info));
    EXPECT_FALSE(info.name.empty());
    EXPECT_FALSE(reader.ExtractCurrent((m_temp.str() + "\\in\\deep").c_str(), false));
    EXPECT_FALSE(reader.ExtractCurrent((m_temp.str() + "\\in\\deep").c_str(), true));
    EXPECT_EQ(FilesBelow(m_temp.path()), std::vector<std::string>{"A.mob"});
    EXPECT_EQ(fs::directory_iterator(m_temp / "in" / "deep"), fs::directory_iterator());
}

// The names cover parent steps with either separator, rooted paths, drive-letter forms and a colon
// inside a component.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values("../evil.txt", "data/../../evil.txt", "data/..", "../", "..\\evil.txt",
                                           "data\\..\\..\\evil.txt", "/evil.txt", "\\evil.txt", "C:evil.txt",
                                           "C:/evil.txt", "data/a:b.txt"));

// The folder grows by 200-character components until its native form has at least 4000 characters;
// the 204-character name must then push the output path past the limit.
TEST_F(ZipReaderTest, OutputPathBeyondThePlatformLimitIsRefused) {
    const std::string name = std::string(200, 'e') + ".txt";
    const std::string path = Archive({{name, "x"}});
    // A folder that fits, below which the entry's path does not.
    std::string folder = m_temp.str();
    std::string native = folder;
    while (native.size() < 4000) {
        folder += "\\" + std::string(200, 'f');
        native += "/" + std::string(200, 'f');
    }
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ASSERT_TRUE(reader.SeekFirst(nullptr));
    EXPECT_FALSE(reader.ExtractCurrent(folder.c_str(), false));
    // No file whose name starts like the entry's may be created at the long place.
    EXPECT_FALSE(fs::exists(native + "/" + name.substr(0, 10)));
    // The same entry fits into a short folder.
    EXPECT_TRUE(reader.ExtractCurrent((m_temp.str() + "\\short").c_str(), false));
}

// Blocked cases: a file named "data" where a folder is needed, a folder named "plain.txt" where
// the file goes, and a target folder that is itself a file.
TEST_F(ZipReaderTest, ExtractionFailsWhenTheOutputCannotBeWritten) {
    const std::string path = Archive({{"data/file.txt", "x"}, {"plain.txt", "y"}});
    test::WriteFileBytes(m_temp / "scratch" / "data", "a file where a folder is needed");
    fs::create_directories(m_temp / "scratch" / "plain.txt");
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    const std::string folder = m_temp.str() + "\\scratch";
    ASSERT_TRUE(reader.FindEntry("data/file.txt", false));
    EXPECT_FALSE(reader.ExtractCurrent(folder.c_str(), false));
    ASSERT_TRUE(reader.FindEntry("plain.txt", false));
    EXPECT_FALSE(reader.ExtractCurrent(folder.c_str(), false));
    // A target folder that is a file.
    EXPECT_FALSE(reader.ExtractCurrent((folder + "\\data").c_str(), false));
}

// The entry is stored, so its bytes can be found in the file and changed; the CRC then fails, and
// extraction must report failure.
TEST_F(ZipReaderTest, DamagedDataIsNotReportedAsExtracted) {
    const std::string path = Archive({{"stored.txt", "the entry's own bytes", test::kFixtureDosTime, false}});
    std::string bytes = test::ReadFileBytes(path);
    const std::size_t at = bytes.find("own bytes");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'O';  // the checksum no longer matches
    test::WriteFileBytes(path, bytes);
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ASSERT_TRUE(reader.SeekFirst(nullptr));
    EXPECT_FALSE(reader.ExtractCurrent((m_temp.str() + "\\scratch").c_str(), false));
}

// Reading an entry into memory: its bytes, up to a limit; never a folder's,
// an encrypted entry's or damaged data.
TEST_F(ZipReaderTest, ReadsAnEntryIntoMemoryWithinALimit) {
    const std::string noisy = test::NoisyBytes(3 * CZipReader::kBlockSize + 7, 5);
    std::string path =
        Archive({{"big.bin", noisy}, {"folder/", ""}, {"stored.txt", "own bytes", test::kFixtureDosTime, false}});
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    std::string bytes, reason;
    ASSERT_TRUE(reader.SeekEntry(0));
    // A limit equal to the size succeeds, while one byte less fails with a reason and leaves bytes
    // empty.
    EXPECT_TRUE(reader.ReadCurrent(bytes, noisy.size(), reason));
    EXPECT_EQ(bytes, noisy);
    EXPECT_FALSE(reader.ReadCurrent(bytes, noisy.size() - 1, reason));
    EXPECT_EQ(reason, "it is larger than " + std::to_string(noisy.size() - 1) + " bytes");
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(reader.SeekEntry(1));
    EXPECT_FALSE(reader.ReadCurrent(bytes, 100, reason));
    EXPECT_EQ(reason, "it is a folder");

    // Reopened on the same reader after the file changes, so OpenArchive must replace the archive
    // it has open.
    std::string damaged = test::ReadFileBytes(path);
    damaged[damaged.find("own bytes")] = 'O';
    test::WriteFileBytes(path, damaged);
    ASSERT_TRUE(reader.OpenArchive(path.c_str()));
    ASSERT_TRUE(reader.SeekEntry(2));
    EXPECT_FALSE(reader.ReadCurrent(bytes, 100, reason));
    EXPECT_EQ(reason, "its data is damaged (the checksum does not match)");
    EXPECT_TRUE(bytes.empty());
}

// MakeFolderPath refuses an empty path, creates every missing level, and fails when a file takes
// the place of a folder. MakeParentFolders needs at least one separator and creates every
// component but the last.
TEST_F(ZipReaderTest, FolderCreationNeedsAFolderWhereOneIsMissing) {
    test::WriteFileBytes(m_temp / "file", "x");
    EXPECT_FALSE(CZipReader::MakeFolderPath(""));
    EXPECT_TRUE(CZipReader::MakeFolderPath(m_temp.str() + "\\a\\b\\c"));
    EXPECT_TRUE(fs::is_directory(m_temp / "a" / "b" / "c"));
    EXPECT_FALSE(CZipReader::MakeFolderPath(m_temp.str() + "\\file"));
    EXPECT_FALSE(CZipReader::MakeFolderPath(m_temp.str() + "\\file\\sub"));
    EXPECT_FALSE(CZipReader::MakeParentFolders("no-separator.txt"));
    EXPECT_TRUE(CZipReader::MakeParentFolders(m_temp.str() + "\\p\\q\\file.txt"));
    EXPECT_TRUE(fs::is_directory(m_temp / "p" / "q"));
}

}  // namespace
}  // namespace velquor
