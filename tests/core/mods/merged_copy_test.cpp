// The window's merge of installed mods, below the window: each mod's own
// copy of a file had back from the mod store; the mods' values of a cell
// found through any document's headings; a merged copy saved as a layer of
// its own that keeps what it replaced, also when the save is killed at any step.

#include "core/mods/content_hash.h"
#include "core/mods/installed_copies.h"
#include "core/mods/merged_copy_save.h"
#include "core/mods/mod_cell_sides.h"
#include "core/mods/mod_install.h"
#include "core/mods/mod_sides.h"
#include "core/mods/mod_store.h"
#include "core/mods/mod_uninstall.h"
#include "core/platform/native_path.h"
#include "core/tables/table_document.h"

#include "table_fixture.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace velquor {
namespace {

namespace fs = std::filesystem;

std::string Ships(const std::vector<std::string>& rows) { return test::WritersFormTable("Ships", "Cost\tSpeed", rows); }

const std::string kOriginal = Ships({"Scout\t10\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});
// A makes the scout cheaper and the frigate faster; B the scout dearer and the cruiser cheaper.
const std::string kCopyA = Ships({"Scout\t8\t5", "Frigate\t25\t4", "Cruiser\t60\t2"});
const std::string kCopyB = Ships({"Scout\t12\t5", "Frigate\t25\t3", "Cruiser\t55\t2"});
const std::string kMerged = Ships({"Scout\t12\t5", "Frigate\t25\t4", "Cruiser\t55\t2"});

// A data folder whose archive holds the original, with packages A and B installed in that order.
class MergedCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data = m_root / "GameDataSets";
        fs::create_directories(m_data);
        test::WriteZip(m_data / "Data.mob", {{"Tables/Ships.txt", kOriginal}});
        test::WriteZip(m_packages / "A.zip", {{"GameDataSets/Tables/Ships.txt", kCopyA}});
        test::WriteZip(m_packages / "B.zip", {{"GameDataSets/tables/SHIPS.txt", kCopyB}});
        ASSERT_TRUE(InstallModPackage((m_packages / "A.zip").string(), DataFolder()).ok);
        ASSERT_TRUE(InstallModPackage((m_packages / "B.zip").string(), DataFolder()).ok);
    }
    std::string DataFolder() const { return *FromNativePath(m_data.string()); }
    fs::path Loose() const { return m_data / "Tables" / "Ships.txt"; }
    MergeRecord Sources() const {
        MergeRecord record;
        record.original = {ContentHash(kOriginal), "Data.mob\\Tables\\Ships.txt"};
        record.copies = {{ContentHash(kCopyA), "A"}, {ContentHash(kCopyB), "B"}};
        return record;
    }
    ModManifest Manifest() const {
        ModManifest manifest;
        std::string error;
        EXPECT_TRUE(CModStore(m_data.string()).ReadManifest(manifest, error)) << error;
        return manifest;
    }

    test::TempFolder m_root, m_packages;
    fs::path m_data;
};

TEST_F(MergedCopyTest, EachModsOwnCopyInInstallOrder) {
    // The folder holds B's copy; A's comes back from the store.
    ASSERT_EQ(test::ReadFileBytes(Loose()), kCopyB);
    const InstalledCopies copies = ReadInstalledCopies(m_data.string(), "TABLES\\ships.TXT");
    ASSERT_TRUE(copies.error.empty()) << copies.error;
    ASSERT_EQ(copies.copies.size(), 2u);
    EXPECT_EQ(copies.copies[0].mod, "A");
    EXPECT_EQ(copies.copies[0].bytes, kCopyA);
    EXPECT_EQ(copies.copies[1].mod, "B");
    EXPECT_EQ(copies.copies[1].bytes, kCopyB);
    EXPECT_EQ(copies.Missing(), nullptr);
    EXPECT_EQ(copies.relativePath, "Tables\\Ships.txt");
    EXPECT_TRUE(ReadInstalledCopies(m_data.string(), "Tables\\Other.txt").copies.empty());
}

TEST_F(MergedCopyTest, ACopyTheStoreLostIsSaidNotGuessed) {
    // A damaged copy counts as lost as much as a missing one.
    for (const bool remove : {false, true}) {
        const std::string blob = CModStore(m_data.string()).BlobPath(ContentHash(kCopyA));
        if (remove) fs::remove(blob);
        else test::WriteFileBytes(blob, kCopyB);
        const InstalledCopies copies = ReadInstalledCopies(m_data.string(), "Tables\\Ships.txt");
        ASSERT_NE(copies.Missing(), nullptr) << remove;
        EXPECT_EQ(copies.Missing()->mod, "A");
        EXPECT_FALSE(copies.Missing()->problem.empty());
        EXPECT_EQ(copies.copies[1].bytes, kCopyB);
    }
}

TEST_F(MergedCopyTest, InstalledModsAsSidesBeforeAPackage) {
    // A merged copy saved as a layer is no mod's copy, and a layer of nothing else is no side.
    ASSERT_TRUE(SaveMergedCopy(DataFolder(), "Tables\\Ships.txt", kMerged, Sources()).result.ok);
    const CModStore store(m_data.string());
    std::vector<ModSide> sides = InstalledModSides(Manifest(), store);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(sides[0].name, "A");
    EXPECT_EQ(sides[1].name, "B");
    ASSERT_EQ(sides[1].files.size(), 1u);
    EXPECT_EQ(sides[1].files[0].storedHash, ContentHash(kCopyB));

    const test::TempFolder extracted;
    test::WriteFileBytes(extracted / "Ships.txt", kOriginal);
    sides.push_back({"C", {{"TABLES\\ships.txt", *FromNativePath((extracted / "Ships.txt").string()), {}}}});
    const std::vector<SharedFile> shared = FilesOfSeveralSides(sides);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].relativePath, "Tables\\Ships.txt");  // as the folder has it
    ASSERT_EQ(shared[0].copies.size(), 3u);
    const std::string expected[] = {kCopyA, kCopyB, kOriginal};
    for (std::size_t s = 0; s < 3; ++s) {
        std::string bytes, error;
        ASSERT_TRUE(shared[0].copies[s]);
        EXPECT_TRUE(ReadSideCopy(*shared[0].copies[s], store, bytes, error)) << error;
        EXPECT_EQ(bytes, expected[s]) << s;
    }
    // A damaged copy in the store is refused, not read as the mod's.
    test::WriteFileBytes(store.BlobPath(ContentHash(kCopyA)), kCopyB);
    std::string bytes, error;
    EXPECT_FALSE(ReadSideCopy(*shared[0].copies[0], store, bytes, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

TEST_F(MergedCopyTest, TheMergedCopyIsALayerThatKeepsWhatItReplaced) {
    // What the file held: B's copy as installed, or the user's edit of it.
    for (const std::string& before : {kCopyB, Ships({"Scout\t99\t5", "Frigate\t25\t3", "Cruiser\t55\t2"})}) {
        test::WriteFileBytes(Loose(), before);
        const MergedCopySave save = SaveMergedCopy(DataFolder(), "tables\\ships.txt", kMerged, Sources());
        ASSERT_TRUE(save.result.ok) << save.result.error;
        EXPECT_EQ(save.layer, "merged Ships.txt");
        ASSERT_EQ(save.result.files.size(), 1u);
        EXPECT_EQ(save.result.files[0].kind, ModFileOutcome::Kind::Replaced);
        EXPECT_EQ(test::ReadFileBytes(Loose()), kMerged);

        const ModManifest manifest = Manifest();
        ASSERT_EQ(manifest.mods.size(), 3u);
        EXPECT_EQ(manifest.mods.back().name, "merged Ships.txt");
        ASSERT_EQ(manifest.mods.back().files.size(), 1u);
        EXPECT_EQ(manifest.mods.back().files[0].replacedHash, ContentHash(before));
        EXPECT_EQ(test::ReadFileBytes(CModStore(m_data.string()).BlobPath(ContentHash(before))), before);
        // The record says what the merge came from; the merge is no mod's copy.
        const std::optional<std::string> record = CModStore(m_data.string()).ReadMergeRecord(save.layer);
        ASSERT_TRUE(record);
        const std::optional<MergeRecord> parsed = ParseMergeRecord(*record);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->merged.hash, ContentHash(kMerged));
        ASSERT_EQ(parsed->copies.size(), 2u);
        const InstalledCopies copies = ReadInstalledCopies(m_data.string(), "Tables\\Ships.txt");
        ASSERT_EQ(copies.copies.size(), 2u);
        EXPECT_EQ(copies.copies[1].mod, "B");

        // Taking the merge out gives the file back as it was.
        ASSERT_TRUE(UninstallMod(save.layer, DataFolder()).ok);
        EXPECT_EQ(test::ReadFileBytes(Loose()), before);
    }
}

TEST_F(MergedCopyTest, AFileTheManifestCannotRecordIsRefusedWithNothingChanged) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: Windows allows no \"|\" in a file name, so no such file can be made";
#endif
    // The file system allows a name the game's (and the manifest's) paths may not hold.
    const fs::path odd = m_data / "Tables" / "Odd|Name.txt";
    test::WriteFileBytes(odd, kCopyA);
    const MergedCopySave save = SaveMergedCopy(DataFolder(), "Tables\\Odd|Name.txt", kMerged, Sources());
    EXPECT_FALSE(save.result.ok);
    EXPECT_NE(save.result.error.find("Windows does not allow"), std::string::npos) << save.result.error;
    EXPECT_EQ(test::ReadFileBytes(odd), kCopyA);
    ModManifest manifest;
    EXPECT_TRUE(ReadInstalledMods(DataFolder(), manifest).ok);
    EXPECT_EQ(manifest.mods.size(), 2u);
}

TEST_F(MergedCopyTest, ASecondMergeIsALayerOfItsOwn) {
    ASSERT_TRUE(SaveMergedCopy(DataFolder(), "Tables\\Ships.txt", kMerged, Sources()).result.ok);
    const std::string again = Ships({"Scout\t8\t5", "Frigate\t25\t4", "Cruiser\t55\t2"});
    const MergedCopySave second = SaveMergedCopy(DataFolder(), "Tables\\Ships.txt", again, Sources());
    ASSERT_TRUE(second.result.ok) << second.result.error;
    EXPECT_EQ(second.layer, "merged Ships.txt (2)");
    EXPECT_EQ(ReadInstalledCopies(m_data.string(), "Tables\\Ships.txt").copies.size(), 2u);
    ASSERT_TRUE(UninstallMod(second.layer, DataFolder()).ok);
    EXPECT_EQ(test::ReadFileBytes(Loose()), kMerged);
}

#ifndef _WIN32
TEST_F(MergedCopyTest, AKillAtAnyStepOfTheSaveLosesNothing) {
    // The user's edit is the file at stake: no store holds it before the save.
    const std::string edit = Ships({"Scout\t99\t5", "Frigate\t25\t3", "Cruiser\t55\t2"});
    const test::TempFolder clean;
    fs::copy(m_data, clean / "GameDataSets", fs::copy_options::recursive);
    fs::copy(m_root / "GameDataSets.velquor-mods", clean / "GameDataSets.velquor-mods", fs::copy_options::recursive);
    bool ranThrough = false;
    for (int step = 1; step <= 30 && !ranThrough; ++step) {
        fs::remove_all(m_data);
        fs::remove_all(m_root / "GameDataSets.velquor-mods");
        fs::copy(clean / "GameDataSets", m_data, fs::copy_options::recursive);
        fs::copy(clean / "GameDataSets.velquor-mods", m_root / "GameDataSets.velquor-mods",
                 fs::copy_options::recursive);
        test::WriteFileBytes(Loose(), edit);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int steps = 0;
            const MergedCopySave save = SaveMergedCopy(DataFolder(), "Tables\\Ships.txt", kMerged, Sources(), [&] {
                if (++steps == step) _exit(86);
            });
            _exit(save.result.ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 86) << "step " << step;
        ranThrough = WEXITSTATUS(status) == 0;

        // Right after the kill the file is whole: the edit or the merge.
        const std::string cut = test::ReadFileBytes(Loose());
        EXPECT_TRUE(cut == edit || cut == kMerged) << "step " << step;
        // The next operation on the folder finishes the save or leaves it undone.
        ModManifest manifest;
        const ModOperationResult finished = ReadInstalledMods(DataFolder(), manifest);
        ASSERT_TRUE(finished.ok) << finished.error;
        const std::string after = test::ReadFileBytes(Loose());
        if (after == edit) {
            EXPECT_EQ(manifest.mods.size(), 2u) << "step " << step;
            continue;
        }
        ASSERT_EQ(after, kMerged) << "step " << step;
        ASSERT_EQ(manifest.mods.size(), 3u) << "step " << step;
        const ModFileLayer& layer = manifest.mods.back().files.at(0);
        EXPECT_EQ(test::ReadFileBytes(CModStore(m_data.string()).BlobPath(layer.replacedHash)), edit)
            << "step " << step;
        ASSERT_TRUE(UninstallMod(manifest.mods.back().name, DataFolder()).ok);
        EXPECT_EQ(test::ReadFileBytes(Loose()), edit) << "step " << step;
    }
    EXPECT_TRUE(ranThrough);
}
#endif

// ---- The mods' values of a cell, through the document shown

TEST(ModCellSides, CellsOfAnyDocumentFoundByTheirHeadings) {
    const auto comparison =
        std::make_shared<const CThreeWayComparison>(kOriginal, std::vector<std::optional<std::string>>{kCopyA, kCopyB});
    const CModCellSides sides(comparison, {"A", "B"});
    EXPECT_EQ(sides.CellConflicts(), 1u);
    EXPECT_EQ(sides.OtherConflicts(), 0u);
    // The document shown has its rows and columns in another order, and a row of its own.
    const auto document = CTableDocument::Read(DecodeText(test::WritersFormTable(
        "Ships", "Speed\tCost", {"Cruiser\t2\t55", "Corvette\t4\t15", "Scout\t5\t12", "Frigate\t4\t25"})));
    const ComparedTableMap map = sides.Map(*document, 0);
    ASSERT_NE(map.table, kNoPart);
    using enum CellClass;
    struct Case {
        std::size_t row, column;
        CellClass kind;
        std::u16string original;
        std::optional<std::u16string> a, b;
    } cases[] = {
        {1, 2, ChangedByOne, u"60", u"60", u"55"},  // the cruiser's cost, B's change
        {3, 2, Conflict, u"10", u"8", u"12"},       // the scout's cost
        {4, 1, ChangedByOne, u"3", u"4", u"3"},     // the frigate's speed, A's change
        {3, 1, Unchanged, u"5", u"5", u"5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(sides.Class(map, c.row, c.column), c.kind);
        const std::optional<ComparedCell> cell = sides.Cell(map, c.row, c.column);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->original, c.original);
        ASSERT_EQ(cell->sides.size(), 2u);
        EXPECT_EQ(cell->sides[0], c.a);
        EXPECT_EQ(cell->sides[1], c.b);
    }
    // The row no copy has.
    EXPECT_EQ(sides.Class(map, 2, 1), Unchanged);
    EXPECT_FALSE(sides.Cell(map, 2, 1));
    // A table no copy has.
    const auto other = CTableDocument::Read(DecodeText(test::WritersFormTable("Races", "Size", {"Humans\t3"})));
    EXPECT_EQ(sides.Map(*other, 0).table, kNoPart);
    EXPECT_FALSE(sides.Cell(sides.Map(*other, 0), 1, 1));
}

}  // namespace
}  // namespace velquor
