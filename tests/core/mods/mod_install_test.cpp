// Installing and uninstalling mod packages in a data folder built in the
// test: layers put back in any order, users' edits never lost, refused
// names and links that write nothing, placement in any letter case.

#include "core/mods/mod_install.h"
#include "core/mods/content_hash.h"
#include "core/mods/mod_uninstall.h"
#include "core/platform/native_path.h"

#include "folder_snapshot.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velquor {
namespace {

namespace fs = std::filesystem;
using Kind = ModFileOutcome::Kind;

// A data folder with an archive, the user's own loose copy of one of its
// entries (in upper case) and a loose file of its own; packages beside it.
class ModInstallTest : public ::testing::Test {
protected:
    // The archive holds Tables/Ships.txt and Text/Intro.txt; a loose SHIPS.TXT in upper case
    // covers the first, and ReadMe.txt exists only loose.
    void SetUp() override {
        m_data = m_root / "GameDataSets";
        fs::create_directories(m_data);
        test::WriteZip(m_data / "Data.mob", {{"Tables/Ships.txt", "original ships"}, {"Text/Intro.txt", "hello"}});
        // The upper-case spelling makes installs match paths without regard to letter case and
        // keep the spelling already on disk.
        test::WriteFileBytes(m_data / "Tables" / "SHIPS.TXT", "user ships");
        test::WriteFileBytes(m_data / "ReadMe.txt", "read me");
        // CHANGES.txt lies outside GameDataSets, so it is not installed; the preview reports its
        // text as the package's changes.
        Package("A", {{"CHANGES.txt", "a's changes"},
                      {"GameDataSets/Tables/Ships.txt", "A ships"},
                      {"GameDataSets/New/A.txt", "a"}});
        // B spells the folder in lower case, and its Intro.txt has no loose file to replace, only
        // the archive entry, so installing it counts as an add.
        Package("B", {{"GameDataSets/tables/ships.txt", "B ships"},
                      {"GameDataSets/New/B.txt", "b"},
                      {"GameDataSets/Text/Intro.txt", "b intro"}});
    }
    void Package(const std::string& name, const std::vector<test::FixtureEntry>& entries) {
        test::WriteZip(m_packages / (name + ".zip"), entries);
    }
    std::string PackagePath(const std::string& name) const { return (m_packages / (name + ".zip")).string(); }
    // FromNativePath returns an optional and the result is dereferenced unchecked, so the
    // temporary path must convert.
    std::string DataFolder() const { return *FromNativePath(m_data.string()); }
    ModOperationResult Install(const std::string& name) { return InstallModPackage(PackagePath(name), DataFolder()); }
    ModOperationResult Uninstall(const std::string& name) { return UninstallMod(name, DataFolder()); }
    std::string Read(const fs::path& below) const { return test::ReadFileBytes(m_data / below); }
    // The store is a sibling of the data folder, named after it with ".velquor-mods" appended.
    fs::path Store() const { return m_root / "GameDataSets.velquor-mods"; }

    test::TempFolder m_root, m_packages;
    fs::path m_data;
};

// The kinds and native paths of an operation's outcomes, one a line.
std::string Outcomes(const ModOperationResult& result) {
    // Indexed by the enum's numeric value, so the words must stay in the same order as
    // ModFileOutcome::Kind's members.
    static const char* const kWords[] = {"added", "replaced", "same", "restored", "removed", "kept", "covered"};
    std::string out;
    for (const ModFileOutcome& file : result.files)
        out += std::string(kWords[static_cast<int>(file.kind)]) + " " + file.path + "\n";
    return out;
}

TEST_F(ModInstallTest, InstallThenUninstallGivesTheFolderBack) {
    const test::FolderSnapshot before = test::SnapshotFolder(m_data);
    const ModOperationResult installed = Install("A");
    ASSERT_TRUE(installed.ok) << installed.error;
    // The loose copy keeps the name it has on disk; no second file in other case.
    EXPECT_EQ(Outcomes(installed), "replaced Tables\\SHIPS.TXT\nadded New\\A.txt\n");
    // nativePath carries the path as found on disk, upper-case name included.
    EXPECT_EQ(installed.files[0].nativePath, (m_data / "Tables" / "SHIPS.TXT").string());
    EXPECT_EQ(Read("Tables/SHIPS.TXT"), "A ships");
    EXPECT_EQ(test::SnapshotFolder(m_data).count("Tables/Ships.txt"), 0u);
    EXPECT_FALSE(fs::exists(m_data / "CHANGES.txt"));
    EXPECT_TRUE(fs::is_directory(Store() / "files"));
    // A finished install leaves no journal behind; its presence would mark an operation still in
    // progress.
    EXPECT_FALSE(fs::exists(Store() / "journal.txt"));

    ModManifest manifest;
    ASSERT_TRUE(ReadInstalledMods(DataFolder(), manifest).ok);
    ASSERT_EQ(manifest.mods.size(), 1u);
    EXPECT_EQ(manifest.mods[0].name, "A");
    EXPECT_EQ(manifest.mods[0].files[0].path, "Tables\\SHIPS.TXT");
    // The manifest lists the folders the install made, so uninstalling can remove New once its
    // last file is gone.
    EXPECT_EQ(manifest.mods[0].createdFolders, std::vector<std::string>{"New"});

    // The lower-case name still finds mod A, so mod names are matched without regard to letter
    // case.
    const ModOperationResult uninstalled = Uninstall("a");
    ASSERT_TRUE(uninstalled.ok) << uninstalled.error;
    EXPECT_EQ(Outcomes(uninstalled), "restored Tables\\SHIPS.TXT\nremoved New\\A.txt\n");
    EXPECT_EQ(test::SnapshotDifferences(before, test::SnapshotFolder(m_data)), "");
    // The store keeps nothing of a package no longer installed.
    EXPECT_TRUE(fs::is_empty(Store() / "files"));
    // A second uninstall fails because the manifest no longer lists A.
    EXPECT_FALSE(Uninstall("A").ok);
}

TEST_F(ModInstallTest, TwoPackagesOverOneFileUninstalledInEitherOrder) {
    const test::FolderSnapshot before = test::SnapshotFolder(m_data);
    // Both passes use the same fixture, so the first pass must leave the folder exactly as before
    // or the second pass starts wrong.
    for (const bool lowerFirst : {true, false}) {
        SCOPED_TRACE(lowerFirst ? "A first" : "B first");
        ASSERT_TRUE(Install("A").ok);
        const ModOperationResult b = Install("B");
        ASSERT_TRUE(b.ok) << b.error;
        EXPECT_EQ(Outcomes(b), "replaced Tables\\SHIPS.TXT\nadded New\\B.txt\nadded Text\\Intro.txt\n");
        EXPECT_EQ(Read("Tables/SHIPS.TXT"), "B ships");
        if (lowerFirst) {
            const ModOperationResult a = Uninstall("A");
            // Removing the lower layer while B covers the file leaves B's bytes in place; the
            // outcome is covered and names B.
            EXPECT_EQ(Outcomes(a), "covered Tables\\SHIPS.TXT\nremoved New\\A.txt\n");
            EXPECT_EQ(a.files[0].coveredBy, "B");
            EXPECT_EQ(Read("Tables/SHIPS.TXT"), "B ships");
            // With A gone, removing B restores what lay below A, the user's "user ships".
            EXPECT_EQ(Outcomes(Uninstall("B")),
                      "restored Tables\\SHIPS.TXT\nremoved New\\B.txt\nremoved Text\\Intro.txt\n");
        } else {
            EXPECT_EQ(Outcomes(Uninstall("B")),
                      "restored Tables\\SHIPS.TXT\nremoved New\\B.txt\nremoved Text\\Intro.txt\n");
            // Removing the top layer first brings back the layer beneath it, A's copy.
            EXPECT_EQ(Read("Tables/SHIPS.TXT"), "A ships");
            EXPECT_EQ(Outcomes(Uninstall("A")), "restored Tables\\SHIPS.TXT\nremoved New\\A.txt\n");
        }
        EXPECT_EQ(test::SnapshotDifferences(before, test::SnapshotFolder(m_data)), "");
    }
}

TEST_F(ModInstallTest, AUsersEditIsNeverThrownAway) {
    ASSERT_TRUE(Install("A").ok);
    test::WriteFileBytes(m_data / "Tables" / "SHIPS.TXT", "A ships, edited");
    test::WriteFileBytes(m_data / "New" / "A.txt", "a, edited");
    // A package installed over the edit keeps it, and its uninstall brings it back.
    ASSERT_TRUE(Install("B").ok);
    // B's install stored the edited bytes it replaced, so its uninstall brings back the edit and
    // not A's copy as shipped.
    EXPECT_EQ(Outcomes(Uninstall("B")), "restored Tables\\SHIPS.TXT\nremoved New\\B.txt\nremoved Text\\Intro.txt\n");
    EXPECT_EQ(Read("Tables/SHIPS.TXT"), "A ships, edited");

    const ModOperationResult a = Uninstall("A");
    ASSERT_TRUE(a.ok) << a.error;
    // Both files differ from what A wrote, so neither is deleted; each is kept.
    EXPECT_EQ(Outcomes(a), "kept Tables\\SHIPS.TXT\nkept New\\A.txt\n");
    // What lay below is back; the edit is in the store, where the outcome says.
    EXPECT_EQ(Read("Tables/SHIPS.TXT"), "user ships");
    // Kept edits go under kept/<mod name>/ in the store, with the file's path inside the data
    // folder.
    EXPECT_EQ(a.files[0].keptAt, (Store() / "kept" / "A" / "Tables" / "SHIPS.TXT").string());
    EXPECT_EQ(test::ReadFileBytes(a.files[0].keptAt), "A ships, edited");
    // Nothing lay below the new file: the edit stays where it is.
    EXPECT_EQ(a.files[1].keptAt, (m_data / "New" / "A.txt").string());
    EXPECT_EQ(Read("New/A.txt"), "a, edited");

    // A second edit kept under the same name goes beside the first.
    ASSERT_TRUE(Install("A").ok);
    test::WriteFileBytes(m_data / "Tables" / "SHIPS.TXT", "edited again");
    const ModOperationResult again = Uninstall("A");
    // A second kept edit with the same path gets " (2)" before the extension, so SHIPS.TXT becomes
    // SHIPS (2).TXT and the first is not overwritten.
    EXPECT_EQ(again.files[0].keptAt, (Store() / "kept" / "A" / "Tables" / "SHIPS (2).TXT").string());
    EXPECT_EQ(test::ReadFileBytes(Store() / "kept" / "A" / "Tables" / "SHIPS.TXT"), "A ships, edited");
}

TEST_F(ModInstallTest, RefusedNamesWriteNothing) {
    // The snapshot covers the whole root, store included; packages are written to a separate
    // folder and do not change it.
    const test::FolderSnapshot before = test::SnapshotFolder(m_root.path());
    for (const char* bad : {"../x.txt", "GameDataSets/../../x.txt", "GameDataSets/a/../../b.txt", "/x.txt",
                            "Other/x.txt", "GameDataSets/x.txt.", "C:/GameDataSets/x.txt"}) {
        // The good entry beside each bad one shows that one refused name stops the whole package,
        // not only that entry.
        Package("Bad", {{"GameDataSets/Good.txt", "good"}, {bad, "bad"}});
        const ModOperationResult result = Install("Bad");
        EXPECT_FALSE(result.ok) << bad;
        EXPECT_NE(result.error.find("refused"), std::string::npos) << result.error;
        EXPECT_EQ(test::SnapshotDifferences(before, test::SnapshotFolder(m_root.path())), "") << bad;
        EXPECT_FALSE(PreviewModInstall(PackagePath("Bad"), DataFolder()).ok);
    }
    // Two entries that differ only in letter case would land on one file, so the package is
    // refused.
    Package("Twice", {{"GameDataSets/x.txt", "1"}, {"GameDataSets/X.TXT", "2"}});
    EXPECT_FALSE(Install("Twice").ok);
    // A file that is not a valid zip fails the install without touching the folder.
    test::WriteFileBytes(m_packages / "Broken.zip", "not a zip");
    EXPECT_FALSE(Install("Broken").ok);
    EXPECT_EQ(test::SnapshotDifferences(before, test::SnapshotFolder(m_root.path())), "");
}

TEST_F(ModInstallTest, FilesGoWhereTheGameFindsThemInAnyCase) {
    // TABLES falls onto the existing Tables, and the second spelling of the new folder falls onto
    // the first one the package names.
    Package("Case", {{"GameDataSets/TABLES/ships.txt", "case ships"},
                     {"GameDataSets/NewFolder/a.txt", "a"},
                     {"GameDataSets/NEWFOLDER/Sub/b.txt", "b"}});
    const ModOperationResult result = Install("Case");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Outcomes(result), "replaced Tables\\SHIPS.TXT\nadded NewFolder\\a.txt\nadded NewFolder\\Sub\\b.txt\n");
    EXPECT_EQ(Read("Tables/SHIPS.TXT"), "case ships");
    EXPECT_EQ(test::SnapshotFolder(m_data).count("NEWFOLDER"), 0u);
    EXPECT_EQ(Read("NewFolder/Sub/b.txt"), "b");
}

TEST_F(ModInstallTest, LinksNeverLeadAWriteOutside) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: links on Windows need a right that test runs do not have";
#endif
    test::TempFolder outside;
    // Three links are made: a folder link to outside, a file link to an outside file not yet made,
    // and a folder link from Inner to the data folder's own Tables.
    fs::create_directory_symlink(outside.path(), m_data / "Linked");
    fs::create_symlink(outside / "file.txt", m_data / "Link.txt");
    fs::create_directory_symlink(m_data / "Tables", m_data / "Inner");
    const test::FolderSnapshot before = test::SnapshotFolder(m_root.path());
    // The lower-case "linked" still resolves to the outside link, so refusing links depends on the
    // same case-insensitive lookup as placing files.
    for (const char* name : {"GameDataSets/Linked/x.txt", "GameDataSets/linked/New/x.txt", "GameDataSets/Link.txt"}) {
        Package("Out", {{name, "x"}});
        const ModOperationResult result = Install("Out");
        EXPECT_FALSE(result.ok) << name;
        EXPECT_TRUE(fs::is_empty(outside.path())) << name;
        EXPECT_EQ(test::SnapshotDifferences(before, test::SnapshotFolder(m_root.path())), "") << name;
    }
    // A link that stays inside the data folder is followed as the game follows it.
    Package("In", {{"GameDataSets/Inner/y.txt", "y"}});
    ASSERT_TRUE(Install("In").ok);
    // The write through Inner lands in Tables, because that link's target lies within the data
    // folder.
    EXPECT_EQ(Read("Tables/y.txt"), "y");
}

// A read-only loose copy is the user's to change: nothing is written at all.
TEST_F(ModInstallTest, AReadOnlyFileStopsTheWholeOperation) {
    const fs::path ships = m_data / "Tables" / "SHIPS.TXT";
    // Removing every write bit makes the loose copy read-only on POSIX; the checks run before any
    // write, so nothing changes.
    fs::permissions(ships, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const test::FolderSnapshot before = test::SnapshotFolder(m_root.path());
    const ModOperationResult refused = Install("A");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("read-only"), std::string::npos) << refused.error;
    EXPECT_EQ(test::SnapshotDifferences(before, test::SnapshotFolder(m_root.path())), "");

    fs::permissions(ships, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(Install("A").ok);
    // Making the file read-only again after the install shows that uninstall checks the same way
    // and leaves the installed folder as it was.
    fs::permissions(ships, fs::perms::owner_write, fs::perm_options::remove);
    const test::FolderSnapshot installed = test::SnapshotFolder(m_data);
    EXPECT_FALSE(Uninstall("A").ok);
    EXPECT_EQ(test::SnapshotDifferences(installed, test::SnapshotFolder(m_data)), "");
}

TEST_F(ModInstallTest, ADamagedKeptCopyStopsTheUninstallBeforeAnythingIsWritten) {
    ASSERT_TRUE(Install("A").ok);
    ASSERT_TRUE(Install("B").ok);
    // Uninstalling B brings A's copy back from the store: damage it there.
    const fs::path aShips = Store() / "files" / ContentHash("A ships");
    ASSERT_TRUE(fs::exists(aShips));
    test::WriteFileBytes(aShips, "A shipz");
    const test::FolderSnapshot before = test::SnapshotFolder(m_root.path());
    const ModOperationResult refused = Uninstall("B");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("damaged"), std::string::npos) << refused.error;
    EXPECT_EQ(test::SnapshotDifferences(before, test::SnapshotFolder(m_root.path())), "");
    // No journal binds the folder: the next command works, and once the copy
    // is whole again the uninstall goes through.
    ModManifest manifest;
    // A refused uninstall leaves no journal that could block the next command.
    EXPECT_TRUE(ReadInstalledMods(DataFolder(), manifest).ok);
    test::WriteFileBytes(aShips, "A ships");
    ASSERT_TRUE(Uninstall("B").ok);
    EXPECT_EQ(Read("Tables/SHIPS.TXT"), "A ships");
}

// Package C's files are listed in entry order without CHANGES.txt: same as A's copy, over the
// user's ReadMe, over A's edited file, and a new file in a new folder.
TEST_F(ModInstallTest, ThePreviewTellsWhatWouldChangeAndChangesNothing) {
    ASSERT_TRUE(Install("A").ok);
    Package("C", {{"CHANGES.txt", "c's changes"},
                  {"GameDataSets/Tables/Ships.txt", "A ships"},
                  {"GameDataSets/ReadMe.txt", "c"},
                  {"GameDataSets/New/A.txt", "c"},
                  {"GameDataSets/Fresh/c.txt", "c"}});
    test::WriteFileBytes(m_data / "New" / "A.txt", "a, edited");
    const test::FolderSnapshot before = test::SnapshotFolder(m_root.path());
    const InstallPreview preview = PreviewModInstall(PackagePath("C"), DataFolder());
    ASSERT_TRUE(preview.ok) << preview.error;
    EXPECT_EQ(test::SnapshotDifferences(before, test::SnapshotFolder(m_root.path())), "");
    using Action = InstallFilePlan::Action;
    ASSERT_EQ(preview.files.size(), 4u);
    EXPECT_EQ(preview.files[0].action, Action::Same);
    EXPECT_EQ(preview.files[1].action, Action::Replace);
    // An empty replacedMod marks bytes that no mod wrote as they now are.
    EXPECT_EQ(preview.files[1].replacedMod, "");  // the user's own file
    EXPECT_EQ(preview.files[2].action, Action::Replace);
    EXPECT_EQ(preview.files[2].replacedMod, "");  // A's file, edited since
    EXPECT_EQ(preview.files[3].action, Action::Add);
    EXPECT_EQ(preview.files[3].nativePath, (m_data / "Fresh" / "c.txt").string());
    EXPECT_EQ(preview.foldersToMake, std::vector<std::string>{"Fresh"});
    EXPECT_EQ(preview.changes, "c's changes");
    // Over A's file as A wrote it, the preview names A.
    EXPECT_EQ(PreviewModInstall(PackagePath("B"), DataFolder()).files[0].replacedMod, "A");
    // Preview refuses a package that is already installed.
    EXPECT_FALSE(PreviewModInstall(PackagePath("A"), DataFolder()).ok);  // installed already
}

}  // namespace
}  // namespace velquor
