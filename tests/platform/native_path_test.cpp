/*
 * Checks that ToNativePath maps drive-letter paths into the folder WINEPREFIX names: drive_c for C
 * in either case, and dosdevices for other letters. Elsewhere it turns backslashes into slashes,
 * keeping doubled separators and the empty string as they are.
 */
#include "platform/native_path.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velquor {
namespace {

TEST(NativePathTest, MapsWindowsFormPaths) {
    test::TempFolder prefix;
    // Set before any case runs, since every drive-letter result is expected below this prefix.
    setenv("WINEPREFIX", prefix.str().c_str(), 1);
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
    // Removed so later tests in the same process do not see this prefix.
    unsetenv("WINEPREFIX");
}

}  // namespace
}  // namespace velquor
