/*
 * Checks what ExtractEntryByName reports for each way a lookup can end and which file it writes.
 * It then checks output paths at the system's path-length limit: one that exactly fills the limit
 * is written, and one character more is refused with no folders made for it.
 */
#include "core/archive/entry_extraction.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

namespace fs = std::filesystem;

TEST(EntryExtraction, OutcomesAndTheFileWritten) {
    test::TempFolder folder;
    const std::string archive = (folder / "A.mob").string();
    // The archive holds a folder entry, one file, and a name that climbs out with "..".
    test::WriteZip(archive,
                   {{"Data/", "", test::kFixtureDosTime, false}, {"Data/Ships.txt", "ships"}, {"../evil.txt", "evil"}});
    const std::string out = (folder / "out").string();
    struct Case {
        const char* archive;
        const char* inner;
        ExtractionOutcome outcome;
        const char* written;  // below out, empty when nothing is
    } cases[] = {
        {"A.mob", "Data/Ships.txt", ExtractionOutcome::Extracted, "Data/Ships.txt"},
        {"A.mob", "data/ships.txt", ExtractionOutcome::Extracted, "Data/Ships.txt"},  // named as the archive names it
        {"A.mob", "ships.txt", ExtractionOutcome::Extracted, "Data/Ships.txt"},       // its bare name
        {"A.mob", "Data/", ExtractionOutcome::EntryIsFolder, ""},
        {"A.mob", "missing.txt", ExtractionOutcome::EntryMissing, ""},
        {"A.mob", "../evil.txt", ExtractionOutcome::NotWritten, ""},
        {"B.mob", "Data/Ships.txt", ExtractionOutcome::ArchiveUnopened, ""},
    };
    for (const Case& c : cases) {
        // The output folder is removed before each case, so a file left by an earlier case cannot
        // satisfy a later one.
        fs::remove_all(out);
        const EntryExtraction result = ExtractEntryByName((folder / c.archive).string(), c.inner, out, true);
        EXPECT_EQ(result.outcome, c.outcome) << c.inner;
        // A non-empty expected name means a file should exist. Each such case finds the same
        // entry, so the reported path is always out\Data\Ships.txt, in the archive's letter case
        // and with "\" separators.
        if (*c.written) {
            EXPECT_EQ(result.outputPath, out + "\\Data\\Ships.txt");
            EXPECT_EQ(test::ReadFileBytes(fs::path(out) / c.written), "ships");
        }
    }
    // The climbing entry must not have landed in out's parent, which is where "../evil.txt" would
    // resolve.
    EXPECT_FALSE(fs::exists(folder / "evil.txt"));
    fs::remove_all(out);
    // With out removed, a failed lookup must not leave it created.
    EXPECT_EQ(ExtractEntryByName(archive, "missing.txt", out, true).outcome, ExtractionOutcome::EntryMissing);
    EXPECT_FALSE(fs::exists(out)) << "the folder is made only once the entry is found";
}

TEST(EntryExtraction, OutputPathsUpToTheSystemsLimitAndNoLonger) {
    test::TempFolder folder;
    const std::string out = (folder / "out").string();
    // Room left for the entry's relative name once out and one separator are counted. For example,
    // a limit of 260 and an out of 40 characters leave 219.
    const std::size_t room = MaxNativePathLength() - out.size() - 1;  // after out and its separator
    const std::string fits = test::RelativePathOfLength(room);
    const std::string tooLong = test::RelativePathOfLength(room + 1);
    ASSERT_EQ(fits.size(), room);
    ASSERT_EQ(tooLong.size(), room + 1);
    const std::string archive = (folder / "A.mob").string();
    test::WriteZip(archive, {{fits, "fits"}, {tooLong, "too long"}});

    // Where the limit is a few hundred characters (Windows), a path just at it
    // is written; a POSIX limit (thousands) is beyond the entry names this
    // test makes, so there only the refusal is checked.
    if (MaxNativePathLength() < 1024) {
        const EntryExtraction written = ExtractEntryByName(archive, fits, out, false);
        ASSERT_EQ(written.outcome, ExtractionOutcome::Extracted);
        // The native form of the written path fills the limit exactly.
        EXPECT_EQ(ToNativePath(written.outputPath).size(), MaxNativePathLength());
        EXPECT_EQ(test::ReadFileBytes(ToNativePath(written.outputPath)), "fits");
    }

    fs::remove_all(out);
    EXPECT_NE(ExtractEntryByName(archive, tooLong, out, false).outcome, ExtractionOutcome::Extracted);
    // The too-long name's first folder must not exist, so nothing was created on the way to the
    // refusal.
    EXPECT_FALSE(fs::exists(fs::path(out) / tooLong.substr(0, tooLong.find('/'))));
}

}  // namespace
}  // namespace velquor
