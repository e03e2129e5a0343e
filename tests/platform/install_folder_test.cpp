/*
 * Tests finding the game's install folder through Wine. ReadInstallFolderFromRegistryText reads
 * "Program Location" under the game's key from system.reg text, preferring the Wow6432Node key on
 * win64 and treating empty, unclosed or over-long values as missing. FindInstallFolder reads
 * system.reg in the prefix that WINEPREFIX names, falls back to kDefaultInstallFolder, and maps
 * the Windows path to a native one through drive_c or dosdevices links. The fixture points
 * WINEPREFIX at a temporary prefix for each test and restores the old value afterwards.
 */
#include "platform/install_folder.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace velquor {
namespace {

// A system.reg header; win64 picks the arch line that makes the Wow6432Node key win when both keys
// are present.
std::string RegFile(const std::string& body, bool win64 = false) {
    return std::string("WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n") +
           (win64 ? "#arch=win64\n\n" : "#arch=win32\n\n") + body;
}

// Backslashes are doubled in registry text and doubled again by the C++ literal, so each "\\\\" is
// one escaped backslash in the file.
const std::string kPlainKey = "[Software\\\\Infogrames\\\\Master Of Orion III] 1700000000\n";
const std::string kWowKey = "[Software\\\\Wow6432Node\\\\Infogrames\\\\Master Of Orion III] 1700000000\n";

struct RegCase {
    const char* name;
    std::string text;
    std::optional<std::string> expected;
};

class RegistryTextTest : public ::testing::TestWithParam<RegCase> {};

TEST_P(RegistryTextTest, ReadsProgramLocation) {
    EXPECT_EQ(ReadInstallFolderFromRegistryText(GetParam().text), GetParam().expected);
}

// A value of 259 characters is read; one of 260 counts as missing.
const std::string k259(259, 'x');
const std::string k260(260, 'x');

// The hex case reads bytes across a line continued by a trailing backslash and stops at the first
// zero byte, dropping what follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryTextTest,
    ::testing::Values(
        RegCase{"plain", RegFile(kPlainKey + "\"Program Location\"=\"C:\\\\Games\\\\Moo3\"\n"), "C:\\Games\\Moo3"},
        RegCase{"wow6432node", RegFile(kWowKey + "\"Program Location\"=\"D:\\\\Moo3\"\n", true), "D:\\Moo3"},
        RegCase{
            "wow_preferred_on_win64",
            RegFile(kPlainKey + "\"Program Location\"=\"C:\\\\A\"\n\n" + kWowKey + "\"Program Location\"=\"C:\\\\B\"\n",
                    true),
            "C:\\B"},
        RegCase{"key_and_value_names_ignore_case",
                RegFile("[software\\\\infogrames\\\\master of orion iii] 1\n\"program location\"=\"C:\\\\M\"\n"),
                "C:\\M"},
        RegCase{"trailing_backslash_kept", RegFile(kPlainKey + "\"Program Location\"=\"C:\\\\Moo3\\\\\"\n"),
                "C:\\Moo3\\"},
        RegCase{"expand_string", RegFile(kPlainKey + "\"Program Location\"=str(2):\"C:\\\\X\"\n"), "C:\\X"},
        RegCase{"hex_bytes_up_to_nul", RegFile(kPlainKey + "\"Program Location\"=hex:43,3a,5c,\\\n  41,00,42\n"),
                "C:\\A"},
        RegCase{"escaped_quote", RegFile(kPlainKey + "\"Program Location\"=\"C:\\\\a\\\"b\"\n"), "C:\\a\"b"},
        RegCase{"other_value_only", RegFile(kPlainKey + "\"Version\"=\"1.2\"\n"), std::nullopt},
        RegCase{"value_under_other_key", RegFile("[Software\\\\Other] 1\n\"Program Location\"=\"C:\\\\X\"\n"),
                std::nullopt},
        RegCase{"empty_value", RegFile(kPlainKey + "\"Program Location\"=\"\"\n"), std::nullopt},
        RegCase{"longest_that_fits", RegFile(kPlainKey + "\"Program Location\"=\"" + k259 + "\"\n"), k259},
        RegCase{"too_long_counts_as_missing", RegFile(kPlainKey + "\"Program Location\"=\"" + k260 + "\"\n"),
                std::nullopt},
        RegCase{"unclosed_quote", RegFile(kPlainKey + "\"Program Location\"=\"C:\\\\X\n"), std::nullopt},
        RegCase{"no_registry_text", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Points WINEPREFIX at a prefix built in a temporary folder for one test.
class WinePrefixTest : public ::testing::Test {
protected:
    // The old value is kept so TearDown can restore it, or unset the variable if there was none.
    void SetUp() override {
        if (const char* old = std::getenv("WINEPREFIX")) m_old = old;
        setenv("WINEPREFIX", m_prefix.str().c_str(), 1);
    }
    void TearDown() override {
        if (m_old) setenv("WINEPREFIX", m_old->c_str(), 1);
        else unsetenv("WINEPREFIX");
    }
    // system.reg goes at the prefix root, where FindInstallFolder looks for it.
    void WriteSystemReg(const std::string& text) { test::WriteFileBytes(m_prefix / "system.reg", text); }

    test::TempFolder m_prefix;
    std::optional<std::string> m_old;
};

TEST_F(WinePrefixTest, FindsFolderInPrefixAndMapsDriveC) {
    WriteSystemReg(RegFile(kPlainKey + "\"Program Location\"=\"C:\\\\Games\\\\Moo3\"\n"));
    const InstallFolder found = FindInstallFolder();
    EXPECT_EQ(found.folder, "C:\\Games\\Moo3");
    EXPECT_EQ(found.source, InstallFolderSource::Wine);
    // Drive C maps to drive_c inside the prefix, with backslashes turned into slashes.
    EXPECT_EQ(found.nativeFolder, m_prefix.str() + "/drive_c/Games/Moo3");
}

TEST_F(WinePrefixTest, FindsFolderUnderWow6432Node) {
    WriteSystemReg(RegFile(kWowKey + "\"Program Location\"=\"C:\\\\Moo3\"\n", true));
    EXPECT_EQ(FindInstallFolder().folder, "C:\\Moo3");
}

TEST_F(WinePrefixTest, MissingValueGivesTheDefaultMappedThroughThePrefix) {
    WriteSystemReg(RegFile("[Software\\\\Other] 1\n"));
    const InstallFolder found = FindInstallFolder();
    EXPECT_EQ(found.folder, kDefaultInstallFolder);
    EXPECT_EQ(found.source, InstallFolderSource::Default);
    // The default folder is mapped through the prefix the same way.
    EXPECT_EQ(found.nativeFolder, m_prefix.str() + "/drive_c/Program Files/Infogrames Interactive/Master of Orion 3");
}

// No system.reg exists at all, so only the default remains.
TEST_F(WinePrefixTest, NoSystemRegGivesTheDefault) {
    EXPECT_EQ(FindInstallFolder().source, InstallFolderSource::Default);
}

TEST_F(WinePrefixTest, DriveLettersFollowDosdevicesLinks) {
    std::filesystem::create_directories(m_prefix / "elsewhere/Moo3");
    std::filesystem::create_directories(m_prefix / "dosdevices");
    // Drive E exists only as a dosdevices link; the native path goes through the link, which must
    // lead to a real folder.
    std::filesystem::create_directory_symlink(m_prefix / "elsewhere", m_prefix / "dosdevices/e:");
    WriteSystemReg(RegFile(kPlainKey + "\"Program Location\"=\"E:\\\\Moo3\"\n"));
    EXPECT_EQ(FindInstallFolder().nativeFolder, m_prefix.str() + "/dosdevices/e:/Moo3");
    EXPECT_TRUE(std::filesystem::is_directory(FindInstallFolder().nativeFolder));
}

}  // namespace
}  // namespace velquor
