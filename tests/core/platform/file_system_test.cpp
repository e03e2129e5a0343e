/*
 * Tests the platform file helpers: case-ignoring folder listings, one-level folder making, link
 * detection and resolution, read-only checks, durable removal, an exclusive file lock, DOS
 * date-time conversion and stamping, and per-run scratch folders. Each test builds its own files
 * in a TempFolder, so the tests share no state. The scratch folder tests differ by platform: a
 * folder under a shared temp folder on Windows, and a private one under the temporary folder
 * elsewhere.
 */
#include "core/platform/file_system.h"
#include "core/platform/durable_files.h"
#include "core/platform/file_lock.h"
#include "core/platform/file_times.h"
#include "core/platform/scratch_folder.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// Names are sorted ignoring case; as expected here, a name precedes a longer one it begins (Data
// before Data.mob), and _under comes after ZETA.txt.
TEST(FileSystemTest, ListsEveryNameButDotAndDotDotByNameIgnoringCase) {
    test::TempFolder folder;
    fs::create_directory(folder / "sub");
    fs::create_directory(folder / "version.2");
    fs::create_directory(folder / "Data");
    test::WriteFileBytes(folder / ".hidden", "");
    test::WriteFileBytes(folder / "noext", "");
    test::WriteFileBytes(folder / "Data.mob", "");
    test::WriteFileBytes(folder / "ZETA.txt", "");
    test::WriteFileBytes(folder / "alpha.txt", "");
    test::WriteFileBytes(folder / "_under", "");
    std::vector<std::string> expected{".hidden", "alpha.txt", "Data",     "Data.mob", "noext",
                                      "sub",     "version.2", "ZETA.txt", "_under"};
#ifndef _WIN32  // names that differ only in case: one file on Windows
    test::WriteFileBytes(folder / "ALPHA.txt", "");
    // Where both spellings can coexist, ALPHA.txt comes just before alpha.txt, the tie broken by
    // byte value with 'A' before 'a'.
    expected.insert(expected.begin() + 1, "ALPHA.txt");
#endif
    EXPECT_EQ(ListFolderNames(folder.str()), expected);
    // A missing path and a file both give an empty list rather than an error.
    EXPECT_TRUE(ListFolderNames(folder.str() + "/missing").empty());
    EXPECT_TRUE(ListFolderNames(folder.str() + "/noext").empty());
}

TEST(FileSystemTest, MakeFolderMakesOneLevel) {
    test::TempFolder folder;
    EXPECT_TRUE(MakeFolder(folder.str() + "/a"));
    EXPECT_TRUE(MakeFolder(folder.str() + "/a"));  // an existing folder is no failure
    // Fails because the parent b does not exist: only the last level is made.
    EXPECT_FALSE(MakeFolder(folder.str() + "/b/c"));
    test::WriteFileBytes(folder / "file", "x");
    // A file standing at the path is a failure, as is the empty path.
    EXPECT_FALSE(MakeFolder(folder.str() + "/file"));
    EXPECT_FALSE(MakeFolder(""));
}

// What tells whether a write, followed as the system follows it, stays in a folder.
TEST(FileSystemTest, LinksAreSeenAndResolved) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: links on Windows need a right that test runs do not have";
#endif
    test::TempFolder folder, outside;
    fs::create_directory(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "inner");
    fs::create_directory_symlink(outside.path(), folder / "out");
    fs::create_symlink(folder / "missing", folder / "dangling");
    // Expectations use the folder's resolved form, so they hold even when the temporary folder's
    // own path passes through a link.
    const std::string resolved = ResolvedPath(folder.str());
    EXPECT_FALSE(IsLink((folder / "real").string()));
    EXPECT_TRUE(IsLink((folder / "inner").string()));
    // IsLink sees a link even when its target is missing.
    EXPECT_TRUE(IsLink((folder / "dangling").string()));
    EXPECT_EQ(ResolvedPath((folder / "inner").string()), resolved + "/real");
    // A dangling link resolves to the empty string.
    EXPECT_EQ(ResolvedPath((folder / "dangling").string()), "");
    EXPECT_TRUE(IsInsideFolder(ResolvedPath((folder / "inner").string()), resolved));
    EXPECT_FALSE(IsInsideFolder(ResolvedPath((folder / "out").string()), resolved));
    // A folder is not inside itself, and a sibling that shares its name as a prefix is not inside
    // it either; the root contains any other absolute path.
    EXPECT_FALSE(IsInsideFolder(resolved, resolved));
    EXPECT_FALSE(IsInsideFolder(resolved + "-other/x", resolved));
    EXPECT_TRUE(IsInsideFolder("/x", "/"));
}

TEST(FileSystemTest, ReadOnlyFilesAreToldApart) {
    test::TempFolder folder;
    const fs::path file = folder / "f.txt";
    test::WriteFileBytes(file, "x");
    EXPECT_FALSE(IsReadOnlyFile(file.string()));
    // Only read bits remain, so the file counts as read-only; a missing file does not.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(IsReadOnlyFile(file.string()));
    EXPECT_FALSE(IsReadOnlyFile((folder / "missing").string()));
}

TEST(DurableFilesTest, RemovesFilesAndOnlyEmptyFolders) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "a" / "f.txt", "x");
    std::string error;
    // RemoveEmptyFolder leaves a folder that still holds a file, and RemoveFileDurably refuses a
    // folder and says why.
    EXPECT_FALSE(RemoveEmptyFolder((folder / "a").string()));
    EXPECT_FALSE(RemoveFileDurably((folder / "a").string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(RemoveFileDurably((folder / "a" / "f.txt").string(), error));
    EXPECT_TRUE(RemoveFileDurably((folder / "a" / "f.txt").string(), error));  // gone already
    // Once its file is gone, the folder is removed.
    EXPECT_TRUE(RemoveEmptyFolder((folder / "a").string()));
    EXPECT_FALSE(fs::exists(folder / "a"));
    // NativeParentFolder of a top-level path is the root.
    EXPECT_EQ(NativeParentFolder("/x/y"), "/x");
    EXPECT_EQ(NativeParentFolder("/x"), "/");
}

TEST(FileLockTest, OneHolderAtATime) {
    test::TempFolder folder;
    const std::string path = (folder / "lock").string();
    CFileLock first, second;
    bool busy = true;
    // busy is cleared when the lock is taken and set when another holder has it.
    ASSERT_TRUE(first.TryLock(path, busy));
    EXPECT_FALSE(busy);
    EXPECT_FALSE(second.TryLock(path, busy));
    EXPECT_TRUE(busy);
    // After Unlock the second object can take the lock.
    first.Unlock();
    EXPECT_TRUE(second.TryLock(path, busy));
    // A lock file in a missing folder fails with busy false, so this failure is not contention.
    EXPECT_FALSE(first.TryLock((folder / "no" / "lock").string(), busy));
    EXPECT_FALSE(busy);
}

TEST(FileTimesTest, ConvertsDosDateAndTime) {
    // 2024-03-05 14:30:58: date (44 << 9 | 3 << 5 | 5), time (14 << 11 | 30 << 5 | 29)
    const std::uint32_t dos = ((44u << 9 | 3u << 5 | 5u) << 16) | (14u << 11 | 30u << 5 | 29u);
    // The seconds field counts two-second units, so 29 gives 58, and the year counts from 1980, so
    // 44 gives 2024; the result is read back in local time.
    const auto when = DosDateTimeToUnixTime(dos);
    ASSERT_TRUE(when);
    const std::tm tm = test::LocalTime(*when);
    EXPECT_EQ(tm.tm_year + 1900, 2024);
    EXPECT_EQ(tm.tm_mon + 1, 3);
    EXPECT_EQ(tm.tm_mday, 5);
    EXPECT_EQ(tm.tm_hour, 14);
    EXPECT_EQ(tm.tm_min, 30);
    EXPECT_EQ(tm.tm_sec, 58);

    for (std::uint32_t bad : {0u /* day 0, month 0 */, (1u << 5 | 1u) << 16 | (24u << 11) /* hour 24 */,
                              (13u << 5 | 1u) << 16 /* month 13 */})
        EXPECT_FALSE(DosDateTimeToUnixTime(bad)) << std::hex << bad;
}

TEST(FileTimesTest, StampsLastWriteTimeAndLeavesAccessTime) {
    test::TempFolder folder;
    const std::string path = folder.str() + "/f.txt";
    test::WriteFileBytes(path, "data");
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const std::uint32_t dos = ((20u << 9 | 6u << 5 | 1u) << 16) | (12u << 11);  // 2000-06-01 12:00:00
    // SetFileTimeFromDos stamps the last write time with the value DosDateTimeToUnixTime gives for
    // the same stamp.
    ASSERT_TRUE(SetFileTimeFromDos(path, dos));
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, *DosDateTimeToUnixTime(dos));
    // The access time is left as it was.
    EXPECT_EQ(after.st_atime, before.st_atime);
    EXPECT_FALSE(SetFileTimeFromDos(folder.str() + "/missing", dos));
    // A missing file and the invalid DOS value 0 both fail.
    EXPECT_FALSE(SetFileTimeFromDos(path, 0));
}

#ifdef _WIN32

// The path must start with the shared folder, and leaving scope removes the folder with its
// content.
TEST(ScratchFolderTest, IsARunsOwnFolderInVelquorTempRemovedWithItsContent) {
    std::string path;
    {
        ScratchFolder scratch;
        path = scratch.Path();
        EXPECT_EQ(path.rfind("C:\\VelquorTemp\\", 0), 0u) << path;
        EXPECT_TRUE(IsFolder(path));
        test::WriteFileBytes(fs::path(path) / "Data/Tables/Ships.txt", "x");
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists("C:\\VelquorTemp"));  // the last run's end takes the shared folder too
}

// The window and a command at once: one's end leaves the other's files alone.
TEST(ScratchFolderTest, EachRunGetsItsOwnFolder) {
    ScratchFolder window;
    {
        ScratchFolder command;
        // The window's folder and the command's differ, and the command's end leaves the window's
        // file in place.
        EXPECT_NE(command.Path(), window.Path());
        test::WriteFileBytes(fs::path(window.Path()) / "Data/Ships.txt", "extracted");
    }
    EXPECT_EQ(test::ReadFileBytes(fs::path(window.Path()) / "Data/Ships.txt"), "extracted");
}

#else

TEST(ScratchFolderTest, IsPrivateAndRemovedWithItsContentButNotWhatLinksPointTo) {
    test::TempFolder outside;
    test::WriteFileBytes(outside / "keep.txt", "keep");
    std::string path;
    {
        ScratchFolder scratch;
        path = scratch.Path();
        ASSERT_FALSE(path.empty());
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // Only the owner may read, write or enter the folder.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        test::WriteFileBytes(fs::path(path) / "Data/Tables/Ships.txt", "x");
        // A link inside the scratch folder points outside it; removing the folder must not follow
        // the link, so keep.txt survives.
        fs::create_directory_symlink(outside.path(), fs::path(path) / "link");
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST(ScratchFolderTest, EachRunGetsItsOwnFolder) {
    ScratchFolder a;
    ScratchFolder b;
    EXPECT_NE(a.Path(), b.Path());
    const std::string path = a.Path();
    // Remove before destruction deletes only this folder, and b's stays.
    a.Remove();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(b.Path()));
}

// With TMPDIR naming a file, no folder is made and the path is empty; calling Remove then leaves
// the file untouched.
TEST(ScratchFolderTest, NoFolderWhenTheTemporaryFolderIsUnusable) {
    test::TempFolder temp;
    test::WriteFileBytes(temp / "file", "x");
    // TMPDIR is saved so it can be put back as it was, including unset, once the test ends.
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    test::SetEnv("TMPDIR", (temp.str() + "/file").c_str());  // not a folder, even for root
    {
        ScratchFolder scratch;
        EXPECT_TRUE(scratch.Path().empty());
        scratch.Remove();
    }
    test::SetEnv("TMPDIR", old ? saved.c_str() : nullptr);
    EXPECT_EQ(test::ReadFileBytes(temp / "file"), "x");
}

#endif

}  // namespace
}  // namespace velquor
