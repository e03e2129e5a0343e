/*
 * Checks that CKeptArchiveIndexes builds an archive's index once and that ExtractEntryByName,
 * handed that index, opens several entries without reading the directory again. The global
 * CArchiveIndex::DirectoriesRead counter shows how many directory reads happened. A change to the
 * file's size or time drops the index from the store, and so does Clear. An index handed on after
 * its file changed is ignored.
 */
#include "core/archive/kept_archive_indexes.h"
#include "core/archive/entry_extraction.h"
#include "core/platform/native_path.h"

#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// Opening one entry after another of a kept archive reads its directory once;
// an archive whose size or time changed, or a cleared store, is read again.
TEST(KeptArchiveIndexes, EntriesOpenWithoutReadingTheDirectoryUntilTheFileChanges) {
    test::TempFolder folder;
    // The store is looked up by the native form of the path, so the same form is used for every
    // call.
    const std::string archive = ToNativePath((folder / "A.mob").string());
    test::WriteZip(archive, {{"Data/Ships.txt", "ships"}, {"Data/Techs.txt", "techs"}});
    const std::string out = (folder / "out").string();
    CKeptArchiveIndexes kept;
    EXPECT_EQ(kept.Find(archive), nullptr);

    // DirectoriesRead is a running total, so the test compares differences from a value taken
    // beforehand.
    const std::uint64_t before = CArchiveIndex::DirectoriesRead();
    const std::shared_ptr<const CArchiveIndex> index = kept.FindOrBuild(archive);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(CArchiveIndex::DirectoriesRead(), before + 1);
    // The exact name, a bare name in other letter case, and a full name in other letter case all
    // resolve through the kept index.
    for (const char* inner : {"Data/Ships.txt", "techs.txt", "data/ships.txt"}) {
        const EntryExtraction result = ExtractEntryByName(archive, inner, out, true, kept.Find(archive));
        EXPECT_EQ(result.outcome, ExtractionOutcome::Extracted) << inner;
    }
    EXPECT_EQ(CArchiveIndex::DirectoriesRead(), before + 1) << "no entry opened read the directory again";
    EXPECT_EQ(test::ReadFileBytes(fs::path(out) / "Data" / "Techs.txt"), "techs");

    struct Change {
        const char* what;
        std::vector<test::FixtureEntry> entries;  // rewritten with these; empty: only the time changes
    } changes[] = {
        {"size", {{"Data/Ships.txt", "ships"}, {"Data/Techs.txt", "techs"}, {"Data/New.txt", "new"}}},
        {"time", {}},
    };
    for (const Change& change : changes) {
        // Each round rebuilds the kept index first, because the previous round left the store
        // empty.
        ASSERT_NE(kept.FindOrBuild(archive), nullptr);
        if (change.entries.empty())
            fs::last_write_time(archive, fs::last_write_time(archive) + std::chrono::seconds(5));
        else test::WriteZip(archive, change.entries);
        // stale is the index built before any change, so by now it no longer matches the file.
        const std::shared_ptr<const CArchiveIndex> stale = index;
        EXPECT_EQ(kept.Find(archive), nullptr) << change.what;
        // A count of 0 shows the changed entry was removed from the store, not merely skipped by
        // Find.
        EXPECT_EQ(kept.Count(), 0u) << change.what;
        // An index handed on after its file changed is not used either.
        const std::uint64_t reads = CArchiveIndex::DirectoriesRead();
        // New.txt exists in both rounds: the time-only round runs after the size round has already
        // rewritten the archive with it.
        EXPECT_EQ(ExtractEntryByName(archive, "new.txt", out, true, stale).outcome, ExtractionOutcome::Extracted)
            << change.what;
        // Exactly one more directory read shows the stale index was refused and the archive was
        // indexed afresh.
        EXPECT_EQ(CArchiveIndex::DirectoriesRead(), reads + 1) << change.what;
    }

    ASSERT_NE(kept.FindOrBuild(archive), nullptr);
    kept.Clear();
    EXPECT_EQ(kept.Find(archive), nullptr);
}

}  // namespace
}  // namespace velquor
