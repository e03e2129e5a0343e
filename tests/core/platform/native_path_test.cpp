/*
 * Tests the mapping between the program's Windows-form paths and the system's own. On Windows,
 * paths pass through unchanged, forward slashes are turned back into backslashes, and only
 * absolute folders are accepted. Elsewhere, tests set WINEPREFIX and expect drive letters mapped
 * into the prefix, each existing component matched without regard to case, native folders carried
 * in Windows form and mapped back exactly, and drive links shown as their targets. A last test
 * checks that non-ASCII names come back from std::filesystem unchanged.
 */
#include "core/platform/native_path.h"
#include "core/platform/native_text.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace velquor {
namespace {

#ifdef _WIN32

// On Windows the program's paths are the system's own: nothing is mapped, and
// the file system itself finds names in any letter case.
TEST(NativePathTest, WindowsPathsAreTakenAsTheyStand) {
    // Includes a relative path and the empty string: ToNativePath is expected to return every
    // input unchanged.
    for (const char* path : {"C:\\Games\\Moo3\\GameDataSets", "c:\\x", "D:\\data\\Ships.txt", "relative\\file.txt", ""})
        EXPECT_EQ(ToNativePath(path), path);
    EXPECT_EQ(FromNativePath("C:\\Games\\Moo3"), std::string("C:\\Games\\Moo3"));
    // Forward slashes are turned into backslashes.
    EXPECT_EQ(FromNativePath("C:/Games/Moo3"), std::string("C:\\Games\\Moo3"));
    EXPECT_EQ(FromNativePath("\\\\server\\share\\Moo3"), std::string("\\\\server\\share\\Moo3"));
    // Only absolute forms are taken: an empty name, a relative one, the drive-relative C:Moo3 and
    // the rooted \Moo3 without a drive all give no value.
    for (const char* refused : {"", "relative\\Moo3", "C:Moo3", "\\Moo3"})
        EXPECT_FALSE(FromNativePath(refused)) << refused;
}

TEST(NativePathTest, TheFileSystemFindsNamesInAnyCase) {
    test::TempFolder folder;
    // The file is written in upper case and then reached through a mixed-case spelling.
    test::WriteFileBytes(folder / "SPREADSHEETS" / "DEATABLES.TXT", "mod");
    const std::optional<std::string> data = FromNativePath(folder.str());
    ASSERT_TRUE(data);
    const std::string native = ToNativePath(*data + "\\Spreadsheets\\DEATables.txt");
    EXPECT_EQ(test::ReadFileBytes(native), "mod");
}

#else

// C: goes to drive_c and any other letter through dosdevices with the letter lower-cased; a path
// that is already native only has its backslashes turned into slashes.
TEST(NativePathTest, MapsWindowsFormPaths) {
    test::TempFolder prefix;
    test::SetEnv("WINEPREFIX", prefix.str().c_str());
    const std::string p = prefix.str();
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"C:\\Games\\Moo3\\GameDataSets", p + "/drive_c/Games/Moo3/GameDataSets"},
        {"c:\\x", p + "/drive_c/x"},
        {"C:\\Games\\Moo3\\\\GameDataSets", p + "/drive_c/Games/Moo3//GameDataSets"},  // doubled separator kept
        {"D:\\data", p + "/dosdevices/d:/data"},
        {"C:", p + "/drive_c"},
        {"/tmp/velquor-abc\\Data\\Tables\\Ships.txt", "/tmp/velquor-abc/Data/Tables/Ships.txt"},
        {"relative\\file.txt", "relative/file.txt"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ToNativePath(c.in), c.out) << c.in;
    // WINEPREFIX is process-wide, so it is cleared for the tests that follow.
    test::SetEnv("WINEPREFIX", nullptr);
}

// Each component that exists on disk is found whatever its case; the first missing one and all
// after it keep their spelling.
TEST(NativePathTest, FindsEachExistingComponentInAnyCase) {
    test::TempFolder prefix;
    test::SetEnv("WINEPREFIX", prefix.str().c_str());
    const std::string p = prefix.str() + "/drive_c";
    std::filesystem::create_directories(p + "/Games/Moo3/GameDataSets/SPREADSHEETS");
    test::WriteFileBytes(p + "/Games/Moo3/GameDataSets/SPREADSHEETS/DEATABLES.TXT", "mod");
    const std::string data = p + "/Games/Moo3/GameDataSets";
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"C:\\Games\\Moo3\\GameDataSets\\Spreadsheets\\DEATables.txt", data + "/SPREADSHEETS/DEATABLES.TXT"},
        {"C:\\GAMES\\moo3\\gamedatasets", data},
        // Missing components are kept as written, below the ones found.
        {"C:\\games\\Moo3\\GameDataSets\\Spreadsheets\\New\\x.txt", data + "/SPREADSHEETS/New/x.txt"},
        {"C:\\Games\\Moo3\\Missing\\GameDataSets", p + "/Games/Moo3/Missing/GameDataSets"},
        {"C:\\Games\\\\Moo3\\gamedatasets", p + "/Games//Moo3/GameDataSets"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToNativePath(c.in), c.out) << c.in;
    }
    // ToNativePathAsWritten does no lookup: games stays lower-case although Games exists.
    EXPECT_EQ(ToNativePathAsWritten("C:\\games\\x", prefix.str()), p + "/games/x");
    // Where two names differ only in case, the one written wins.
    test::WriteFileBytes(p + "/Games/Moo3/GameDataSets/SPREADSHEETS/DEATables.txt", "other");
    EXPECT_EQ(ToNativePath("C:\\Games\\Moo3\\GameDataSets\\Spreadsheets\\DEATables.txt"),
              data + "/SPREADSHEETS/DEATables.txt");
    test::SetEnv("WINEPREFIX", nullptr);
}

// FromNativePath is expected to turn slashes into backslashes, leaving no '/' in the result, and
// ToNativePath to give the native folder back exactly, whether through WINEPREFIX or an explicit
// prefix; /a:/b and /srv/c: check that a colon in a native name is not read as a drive.
TEST(NativePathTest, NativeFoldersComeBackExactly) {
    test::TempFolder prefix;
    test::SetEnv("WINEPREFIX", prefix.str().c_str());
    const char* folders[] = {
        "/home/u/Moo3", "/", "/media/Game Disk/Master of Orion 3", "/a:/b", "/home/u/Caf\xc3\xa9 Spiele/Moo3",
        "/srv/c:"};
    for (const char* native : folders) {
        const std::optional<std::string> folder = FromNativePath(native);
        ASSERT_TRUE(folder) << native;
        EXPECT_EQ(folder->find('/'), std::string::npos) << native;
        EXPECT_EQ(ToNativePath(*folder), native) << native;
        EXPECT_EQ(ToNativePath(*folder, "/no/prefix"), native) << native;
    }
    EXPECT_EQ(FromNativePath("/home/u/Moo3"), std::string("\\home\\u\\Moo3"));
    // Refused: empty, relative, already in Windows form, and a native name holding a backslash,
    // which could not be told from a separator.
    for (const char* refused : {"", "relative/Moo3", "C:\\Moo3", "/home/u/back\\slash"})
        EXPECT_FALSE(FromNativePath(refused)) << refused;
    test::SetEnv("WINEPREFIX", nullptr);
}

// Paths through a prefix's drive link are shown as the folder it leads to.
TEST(NativePathTest, DriveLinksAreShownAsTheirFolders) {
    test::TempFolder prefix;
    // Resolved with canonical so the expected paths are already free of links in the temporary
    // folder's own path.
    const std::string root = std::filesystem::canonical(prefix.path()).string();
    std::filesystem::create_directories(root + "/drive_c/Moo3");
    std::filesystem::create_directories(root + "/dosdevices");
    // A relative link: dosdevices/c: leads to ../drive_c.
    std::filesystem::create_directory_symlink("../drive_c", root + "/dosdevices/c:");
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {root + "/dosdevices/c:/Moo3/GameDataSets/x.txt", root + "/drive_c/Moo3/GameDataSets/x.txt"},
        {root + "/dosdevices/c:", root + "/drive_c"},
        {root + "/dosdevices/d:/Moo3", root + "/dosdevices/d:/Moo3"},  // no such link: as written
        {root + "/dosdevices/c:x/Moo3", root + "/dosdevices/c:x/Moo3"},
        {root + "/drive_c/Moo3", root + "/drive_c/Moo3"},
        {"/dosdevices/", "/dosdevices/"},
    };
    // Only a component that is exactly an existing drive link is replaced by its target; a missing
    // d:, the name c:x, paths already in drive_c and a bare /dosdevices/ stay as written.
    for (const Case& c : cases) EXPECT_EQ(ShownNativePath(c.in), c.out) << c.in;
}
#endif

// A narrow path with a letter outside ASCII comes back from std::filesystem as
// it went in (mingw's library would give it back as UTF-8), and a folder of
// such a name is found again by the text.
TEST(NativeTextTest, NonAsciiPathsComeBackFromTheFileSystemLibraryAsTheyWentIn) {
    test::TempFolder folder;
    // Turns the UTF-8 name into the system's narrow text, the form NativePathText and the file
    // system work in here.
    const std::string name = Utf8ToNativeText("Moo3 \xc3\xa9" "dition");
    const std::string native = NativePathText(folder.path()) + kNativeSeparator + name;
    // Passing the text through std::filesystem::path and back must not change its bytes.
    EXPECT_EQ(NativePathText(std::filesystem::path(native)), native);
    EXPECT_EQ(NativeTextToUtf8(name), "Moo3 \xc3\xa9" "dition");
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::path(native)));
    // After the folder is made, absolute and lexically_normal still give the same text back.
    EXPECT_EQ(NativePathText(std::filesystem::absolute(std::filesystem::path(native)).lexically_normal()), native);
}

}  // namespace
}  // namespace velquor
