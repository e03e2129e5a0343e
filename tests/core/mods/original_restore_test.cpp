// "Restore the original": the loose copy leaves the data folder only once the
// mod store keeps it.

#include "core/mods/original_restore.h"
#include "core/mods/mod_store.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velquor {
namespace {

namespace fs = std::filesystem;

TEST(OriginalRestore, KeepsTheCopyInTheStoreThenRemovesIt) {
    test::TempFolder root;
    const fs::path data = root / "GameDataSets";
    fs::create_directories(data / "Tables");
    test::WriteFileBytes(data / "Tables" / "Ships.txt", "the mod's ships");

    const OriginalRestore first = RestoreOriginal(data.string(), "Tables\\Ships.txt");
    ASSERT_TRUE(first.restored) << first.error;
    EXPECT_FALSE(fs::exists(data / "Tables" / "Ships.txt"));
    const fs::path kept = fs::path(CModStore::FolderFor(data.string())) / "kept" / "restored" / "Tables" / "Ships.txt";
    EXPECT_EQ(first.keptAt, kept.string());
    EXPECT_EQ(test::ReadFileBytes(kept), "the mod's ships");

    // Another copy of the same file later: kept beside the first, never over it.
    test::WriteFileBytes(data / "Tables" / "Ships.txt", "another mod's ships");
    const OriginalRestore second = RestoreOriginal(data.string(), "Tables\\Ships.txt");
    ASSERT_TRUE(second.restored) << second.error;
    EXPECT_EQ(test::ReadFileBytes(second.keptAt), "another mod's ships");
    EXPECT_EQ(test::ReadFileBytes(kept), "the mod's ships");
}

TEST(OriginalRestore, NothingIsRemovedWhenTheStoreCannotKeepIt) {
    test::TempFolder root;
    const fs::path data = root / "GameDataSets";
    fs::create_directories(data);
    test::WriteFileBytes(data / "Ships.txt", "mine");
    // The store's folder cannot be made: a file stands in its place.
    test::WriteFileBytes(CModStore::FolderFor(data.string()), "in the way");
    const OriginalRestore blocked = RestoreOriginal(data.string(), "Ships.txt");
    EXPECT_FALSE(blocked.restored);
    EXPECT_FALSE(blocked.error.empty());
    EXPECT_EQ(test::ReadFileBytes(data / "Ships.txt"), "mine");

    for (const char* refused : {"", "..\\Ships.txt", "a\\\\b.txt", ".\\Ships.txt", "Missing.txt"}) {
        const OriginalRestore result = RestoreOriginal(data.string(), refused);
        EXPECT_FALSE(result.restored) << refused;
        EXPECT_TRUE(result.keptAt.empty()) << refused;
    }
    EXPECT_EQ(test::ReadFileBytes(data / "Ships.txt"), "mine");
}

}  // namespace
}  // namespace velquor
