/*
 * Tests where a save goes and which folders may be made for it. SaveTargetPath drops the first
 * ".mob" component that has more path below it, so an entry is saved beside its archive, and other
 * paths come back unchanged. It refuses entry paths that could leave that place.
 * CreateTargetFolder makes the missing folders above a target file, but only inside an install
 * folder that already exists.
 */
#include "core/gamedata/save_target.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <filesystem>

namespace velquor {
namespace {

// name becomes the instantiated test's name through the lambda at the end of the list. A target of
// nullopt means the path is refused.
struct TargetCase {
    const char* name;
    std::string treePath;
    std::optional<std::string> target;
};

class SaveTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SaveTargetTest, GivesTheTarget) { EXPECT_EQ(SaveTargetPath(GetParam().treePath), GetParam().target); }

// Worked case: D:\Game\GameDataSets\Data.mob\Tables\Ships.txt loses "Data.mob" and becomes
// D:\Game\GameDataSets\Tables\Ships.txt. Below the archive, a ".." component, an empty component,
// a leading slash, a drive or a colon anywhere refuses the path. Only the first archive is
// dropped, so an inner.mob stays in the result.
INSTANTIATE_TEST_SUITE_P(
    Paths, SaveTargetTest,
    ::testing::Values(
        TargetCase{"ArchiveEntry", R"(D:\Game\GameDataSets\Data.mob\Tables\Ships.txt)",
                   R"(D:\Game\GameDataSets\Tables\Ships.txt)"},
        TargetCase{"ArchiveInSubfolder", R"(D:\Game\GameDataSets\Sub\Data.mob\x.txt)",
                   R"(D:\Game\GameDataSets\Sub\x.txt)"},
        TargetCase{"LooseFile", R"(D:\Game\GameDataSets\notes.txt)", R"(D:\Game\GameDataSets\notes.txt)"},
        TargetCase{"NoBackslashBeforeArchive", R"(Data.mob\x.txt)", R"(\x.txt)"},
        TargetCase{"NothingAfterArchive", R"(D:\Game\Data.mob)", R"(D:\Game\Data.mob)"},
        TargetCase{"DotsInsideANameAreFine", R"(D:\G\Data.mob\a..b\x.txt)", R"(D:\G\a..b\x.txt)"},
        TargetCase{"ParentComponent", R"(D:\G\Data.mob\..\x.txt)", std::nullopt},
        TargetCase{"ParentComponentDeeper", R"(D:\G\Data.mob\a\b/../../../x.txt)", std::nullopt},
        TargetCase{"LeadingBackslash", R"(D:\G\Data.mob\\x.txt)", std::nullopt},
        TargetCase{"LeadingSlash", R"(D:\G\Data.mob\/x.txt)", std::nullopt},
        TargetCase{"DriveLetter", R"(D:\G\Data.mob\C:\x.txt)", std::nullopt},
        TargetCase{"Colon", R"(D:\G\Data.mob\a\b:c.txt)", std::nullopt},
        // The archive is the first component ending in ".mob", in any
        // case, with more path below it; anything else is a loose file.
        TargetCase{"UpperCaseArchive", R"(D:\G\GameDataSets\A.MOB\x.txt)", R"(D:\G\GameDataSets\x.txt)"},
        TargetCase{"ArchiveItself", R"(D:\G\GameDataSets\A.mob)", R"(D:\G\GameDataSets\A.mob)"},
        TargetCase{"MobInsideAFileName", R"(D:\G\GameDataSets\notes.mob.txt)", R"(D:\G\GameDataSets\notes.mob.txt)"},
        TargetCase{"MobInsideAFolderName", R"(D:\G\GameDataSets\old.mob.backup\x.txt)",
                   R"(D:\G\GameDataSets\old.mob.backup\x.txt)"},
        TargetCase{"MobileFolder", R"(D:\G\GameDataSets\Spreadsheets.mobile\x.txt)",
                   R"(D:\G\GameDataSets\Spreadsheets.mobile\x.txt)"},
        TargetCase{"ArchiveInsideAnArchive", R"(D:\G\GameDataSets\A.mob\inner.mob)", R"(D:\G\GameDataSets\inner.mob)"},
        TargetCase{"EntryBelowAnInnerArchive", R"(D:\G\GameDataSets\A.mob\inner.mob\x.txt)",
                   R"(D:\G\GameDataSets\inner.mob\x.txt)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The target is a file path, so only its parent folders are made: A and B below GameDataSets.
TEST(CreateTargetFolder, MakesEveryMissingFolderBelowTheInstallFolder) {
    test::TempFolder folder;
    const std::string install = folder.str();
    std::filesystem::create_directories(folder / "GameDataSets");
    EXPECT_TRUE(CreateTargetFolder(install + R"(\GameDataSets\A\B\x.txt)", install));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "GameDataSets" / "A" / "B"));
    // An existing folder is no failure.
    EXPECT_TRUE(CreateTargetFolder(install + R"(\GameDataSets\A\B\y.txt)", install));
}

TEST(CreateTargetFolder, CreatesNothingOutsideTheInstallFolder) {
    test::TempFolder folder;
    const std::string install = (folder / "Game").string();
    std::filesystem::create_directories(folder / "Game");
    // Each target lies outside the install folder. One sits beside it, one climbs out with "..",
    // and GameX only begins with the name "Game". None of them may leave a folder behind.
    EXPECT_FALSE(CreateTargetFolder(folder.str() + R"(\Other\x.txt)", install));
    EXPECT_FALSE(CreateTargetFolder(install + R"(\A\..\..\Other\x.txt)", install));
    EXPECT_FALSE(CreateTargetFolder(folder.str() + R"(\GameX\x.txt)", install));
    EXPECT_FALSE(std::filesystem::exists(folder / "Other"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Game" / "A"));
    EXPECT_FALSE(std::filesystem::exists(folder / "GameX"));
    // No install folder on disk: nothing is made, not even it.
    EXPECT_FALSE(CreateTargetFolder(folder.str() + R"(\Gone\A\x.txt)", folder.str() + R"(\Gone)"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Gone"));
}

}  // namespace
}  // namespace velquor
