/*
 * Tests SaveFileReplacing, which writes a file whole and reports failure through its error string.
 * A new file is made, and an existing one is replaced while keeping its permission bits. A
 * read-only target is left untouched with a fixed reason, and a missing folder or a folder as
 * target fails.
 */
#include "platform/safe_save.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// Counts entries directly in the folder, not below it; the tests expect 1, so a temporary file
// left beside the target would show up.
std::size_t CountFiles(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SafeSaveTest, WritesNewFileAndReplacesOldOneKeepingItsMode) {
    test::TempFolder folder;
    const std::string path = folder.str() + "/a.txt";
    std::string error;
    ASSERT_TRUE(SaveFileReplacing(path, "first", error)) << error;
    EXPECT_EQ(test::ReadFileBytes(path), "first");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Seven bytes with a NUL inside, so the content must be written by length, not as a C string.
    ASSERT_TRUE(SaveFileReplacing(path, std::string("se\0cond", 7), error)) << error;
    EXPECT_EQ(test::ReadFileBytes(path), std::string("se\0cond", 7));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(CountFiles(folder.path()), 1u);  // no temporary file stays behind
}

TEST(SafeSaveTest, ReadOnlyTargetIsLeftAsItWasWithAReason) {
    test::TempFolder folder;
    const std::string path = folder.str() + "/ro.txt";
    test::WriteFileBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(SaveFileReplacing(path, "new", error));
    EXPECT_EQ(error, "the file is read-only");
    EXPECT_EQ(test::ReadFileBytes(path), "old");
    EXPECT_EQ(CountFiles(folder.path()), 1u);
}

TEST(SafeSaveTest, MissingFolderAndFolderTargetFail) {
    test::TempFolder folder;
    std::string error;
    EXPECT_FALSE(SaveFileReplacing(folder.str() + "/missing/a.txt", "x", error));
    EXPECT_FALSE(error.empty());
    fs::create_directory(folder / "dir");
    // error still holds the previous call's text; only the result and the folder's survival are
    // checked here.
    EXPECT_FALSE(SaveFileReplacing(folder.str() + "/dir", "x", error));
    EXPECT_TRUE(fs::is_directory(folder / "dir"));
}

}  // namespace
}  // namespace velquor
