/*
 * Checks how the install folder is found: reading the program-location value out of Wine registry
 * text, the real registry on Windows, and elsewhere Wine prefixes under a temporary WINEPREFIX and
 * HOME. It also checks the order in which a command-line folder, a remembered folder, a registry
 * or prefix value and the built-in default are tried. Fixtures set environment variables only for
 * their own lifetime, so each test sees just the prefixes it builds. Most cases run through
 * parameter tables whose name field becomes the test name. The last tests cover how named folders
 * are cleaned, flagged when the data folder is missing, or refused.
 */
#include "core/platform/install_folder.h"

#include "core/platform/native_path.h"
#include "core/platform/wine_prefix.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velquor {
namespace {

// Wraps body in the header lines of a Wine registry file; win64 picks the "#arch=win64" line
// instead of "#arch=win32", which the Wow6432Node cases below rely on.
std::string RegFile(const std::string& body, bool win64 = false) {
    return std::string("WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n") +
           (win64 ? "#arch=win64\n\n" : "#arch=win32\n\n") + body;
}

// The key as it appears in registry text, with each backslash doubled: the C++ literal "\\\\" puts
// two backslash characters into the file.
const std::string kPlainKey = "[Software\\\\Infogrames\\\\Master Of Orion III] 1700000000\n";
const std::string kWowKey = "[Software\\\\Wow6432Node\\\\Infogrames\\\\Master Of Orion III] 1700000000\n";

// One row of the text table: name becomes the test name, and an empty expected means no folder
// should be found.
struct RegCase {
    const char* name;
    std::string text;
    std::optional<std::string> expected;
};

class RegistryTextTest : public ::testing::TestWithParam<RegCase> {};

TEST_P(RegistryTextTest, ReadsProgramLocation) {
    // The reader gets only the text, so every case here is independent of the file system and the
    // platform.
    EXPECT_EQ(ReadInstallFolderFromRegistryText(GetParam().text), GetParam().expected);
}

// Folder values of 259 and 260 characters: the table expects the first back whole and the second
// treated as if absent.
const std::string k259(259, 'x');
const std::string k260(260, 'x');

// With both keys in a win64 file the Wow6432Node value wins; key and value names compare without
// case; a str(2) value reads like a plain string; a hex value may span lines through a trailing
// backslash and stops at its first 00 byte; escaped quotes are unescaped; an empty, overlong or
// unterminated value, or one under another key, gives nothing.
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

#ifdef _WIN32

// The install folder from the registry itself: the value the game writes in
// the 32-bit view, written here with the system's reg tool.
class WindowsRegistryTest : public ::testing::Test {
protected:
    // Runs the system's reg tool with its output thrown away and returns std::system's status,
    // which the tests compare with 0.
    static int Reg(const std::string& arguments) { return std::system(("reg " + arguments + " >NUL 2>&1").c_str()); }
    // The quoted key under HKLM; which registry view it lands in is chosen by the /reg:32 or
    // /reg:64 switch passed separately.
    static std::string KeyArgument() { return "\"HKLM\\Software\\" + std::string(kInstallKey) + "\""; }
    // Writes the folder as a REG_SZ value in the given view; /f overwrites an existing value
    // without a prompt.
    static int SetValue(const std::string& folder, const char* view) {
        return Reg("add " + KeyArgument() + " /v \"" + kInstallValue + "\" /t REG_SZ /d \"" + folder + "\" /f " + view);
    }
    // Removes the key from both views, so a value left by one test, even after a failed assertion,
    // cannot be found by the next.
    void TearDown() override {
        Reg("delete " + KeyArgument() + " /f /reg:32");
        Reg("delete " + KeyArgument() + " /f /reg:64");
    }
};

TEST_F(WindowsRegistryTest, FindsTheFolderTheGameWroteInThe32BitView) {
    test::TempFolder install;
    // The data folder is made so that hasDataFolder is expected true below.
    std::filesystem::create_directory(install / kDataFolderName);
    // On Windows the Windows form of the folder is the same text, so folder and nativeFolder are
    // both expected to equal it.
    const std::string folder = *FromNativePath(install.str());
    ASSERT_EQ(SetValue(folder, "/reg:32"), 0);
    // An empty request, so the registry is the first source that can answer.
    const InstallFolder found = FindInstallFolder({});
    EXPECT_EQ(found.source, InstallFolderSource::Registry);
    EXPECT_EQ(found.folder, folder);
    EXPECT_EQ(found.nativeFolder, folder);
    EXPECT_TRUE(found.winePrefix.empty());
    EXPECT_TRUE(found.hasDataFolder);
    EXPECT_FALSE(found.missingMessageDue);
    // A folder named on the command line still comes first.
    EXPECT_EQ(FindInstallFolder({install.str() + "\\" + kDataFolderName, {}}).source, InstallFolderSource::CommandLine);
}

// Only the 64-bit view holds a value, so the lookup falls through to the default and flags the
// missing folder.
TEST_F(WindowsRegistryTest, AValueInThe64BitViewAloneIsNotTheGames) {
    test::TempFolder install;
    ASSERT_EQ(SetValue(*FromNativePath(install.str()), "/reg:64"), 0);
    const InstallFolder found = FindInstallFolder({});
    EXPECT_EQ(found.source, InstallFolderSource::Default);
    EXPECT_EQ(found.folder, kDefaultInstallFolder);
    EXPECT_TRUE(found.missingMessageDue);
}

#else

// Sets an environment variable for one scope, or removes it (nullptr).
class ScopedEnv {
public:
    // Remembers the previous value only when it was set, so the destructor can tell restoring from
    // removing.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        test::SetEnv(name, value);
    }
    // Restores the old value, or removes the variable when there was none before.
    ~ScopedEnv() { test::SetEnv(m_name, m_old ? m_old->c_str() : nullptr); }

private:
    // Kept as a pointer, so the name must outlive this object; the fixtures pass string literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Writes a registry file with folder as the plain key's program location, doubling each backslash
// as registry text needs: C:\First is written as C:\\First.
std::string SystemRegNaming(const std::string& folder) {
    std::string escaped;
    for (char c : folder) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return RegFile(kPlainKey + "\"Program Location\"=\"" + escaped + "\"\n");
}

// Points WINEPREFIX at a prefix built in a temporary folder, and HOME at an
// empty one, so that no prefix of the machine's own user is searched.
class WinePrefixTest : public ::testing::Test {
protected:
    // system.reg at the top of the prefix is where the lookup is expected to read the value.
    void WriteSystemReg(const std::string& text) { test::WriteFileBytes(m_prefix / "system.reg", text); }

    // Declared before the two ScopedEnv members so the folders exist when their paths are put into
    // WINEPREFIX and HOME, and so the variables are restored before the folders are removed.
    test::TempFolder m_prefix;
    test::TempFolder m_home;
    ScopedEnv m_prefixEnv{"WINEPREFIX", m_prefix.str().c_str()};
    ScopedEnv m_homeEnv{"HOME", m_home.str().c_str()};
};

// Expects drive C: to map onto drive_c inside the prefix with backslashes turned into slashes:
// C:\Games\Moo3 becomes <prefix>/drive_c/Games/Moo3.
TEST_F(WinePrefixTest, FindsFolderInPrefixAndMapsDriveC) {
    WriteSystemReg(RegFile(kPlainKey + "\"Program Location\"=\"C:\\\\Games\\\\Moo3\"\n"));
    const InstallFolder found = FindInstallFolder();
    EXPECT_EQ(found.folder, "C:\\Games\\Moo3");
    EXPECT_EQ(found.source, InstallFolderSource::Wine);
    EXPECT_EQ(found.nativeFolder, m_prefix.str() + "/drive_c/Games/Moo3");
    EXPECT_EQ(found.winePrefix, m_prefix.str());
    EXPECT_FALSE(found.missingMessageDue);
}

TEST_F(WinePrefixTest, FindsFolderUnderWow6432Node) {
    // The file is marked win64 here, matching where the Wow6432Node key appears.
    WriteSystemReg(RegFile(kWowKey + "\"Program Location\"=\"C:\\\\Moo3\"\n", true));
    EXPECT_EQ(FindInstallFolder().folder, "C:\\Moo3");
}

// Without the value the default folder is still mapped through the prefix, and folderExists is
// false since nothing was made there.
TEST_F(WinePrefixTest, MissingValueGivesTheDefaultMappedThroughThePrefix) {
    WriteSystemReg(RegFile("[Software\\\\Other] 1\n"));
    const InstallFolder found = FindInstallFolder();
    EXPECT_EQ(found.folder, kDefaultInstallFolder);
    EXPECT_EQ(found.source, InstallFolderSource::Default);
    EXPECT_EQ(found.nativeFolder, m_prefix.str() + "/drive_c/Program Files/Infogrames Interactive/Master of Orion 3");
    EXPECT_EQ(found.winePrefix, m_prefix.str());
    EXPECT_TRUE(found.missingMessageDue);
    EXPECT_FALSE(found.folderExists);
}

// No system.reg is written at all and HOME is empty, so no prefix can give a value.
TEST_F(WinePrefixTest, NoSystemRegGivesTheDefault) {
    EXPECT_EQ(FindInstallFolder().source, InstallFolderSource::Default);
}

// A drive other than C: is expected to go through the prefix's dosdevices link for that letter,
// lower-cased; the path keeps the link rather than resolving it, yet still leads to the real
// folder.
TEST_F(WinePrefixTest, DriveLettersFollowDosdevicesLinks) {
    std::filesystem::create_directories(m_prefix / "elsewhere/Moo3");
    std::filesystem::create_directories(m_prefix / "dosdevices");
    // dosdevices/e: points at the elsewhere folder, where Moo3 was made.
    std::filesystem::create_directory_symlink(m_prefix / "elsewhere", m_prefix / "dosdevices/e:");
    WriteSystemReg(RegFile(kPlainKey + "\"Program Location\"=\"E:\\\\Moo3\"\n"));
    EXPECT_EQ(FindInstallFolder().nativeFolder, m_prefix.str() + "/dosdevices/e:/Moo3");
    EXPECT_TRUE(std::filesystem::is_directory(FindInstallFolder().nativeFolder));
}

// Each kind of prefix that game installers make, below HOME.
struct PrefixKind {
    const char* name;
    const char* parent;  // the folder whose sub-folders are prefixes
    const char* below;   // from such a sub-folder to the prefix
};

// The table's order is the search order that SearchOrderRunsThroughTheKindsInTurn expects after
// WINEPREFIX; the Steam entries end at a pfx folder below each app id, while for the others the
// sub-folder itself is the prefix.
const PrefixKind kPrefixKinds[] = {
    {"wine", nullptr, nullptr},
    {"lutris", "Games", ""},
    {"bottles", ".local/share/bottles/bottles", ""},
    {"bottles_flatpak", ".var/app/com.usebottles.bottles/data/bottles/bottles", ""},
    {"steam", ".steam/steam/steamapps/compatdata", "/pfx"},
    {"steam_local_share", ".local/share/Steam/steamapps/compatdata", "/pfx"},
};

// Inherits WinePrefixTest so WINEPREFIX and HOME point at the temporary folders before any prefix
// is made.
class PrefixKindTest : public WinePrefixTest, public ::testing::WithParamInterface<PrefixKind> {
protected:
    // A prefix of the kind named sub (a game's or bottle's name, Steam's app id).
    std::filesystem::path MakePrefix(const PrefixKind& kind, const std::string& sub, const std::string& reg) {
        // The path is HOME/parent/sub followed by below, e.g. the steam kind with sub a-first
        // gives HOME/.steam/steam/steamapps/compatdata/a-first/pfx; with no parent, sub is ignored
        // and HOME/.wine is used.
        const std::filesystem::path prefix =
            kind.parent ? m_home / (std::string(kind.parent) + "/" + sub + kind.below) : m_home / ".wine";
        // drive_c is made so the found folder's native path lies inside a real prefix layout.
        std::filesystem::create_directories(prefix / "drive_c");
        test::WriteFileBytes(prefix / "system.reg", reg);
        return prefix;
    }
};

TEST_P(PrefixKindTest, TheFirstPrefixThatNamesTheGameIsUsed) {
    const PrefixKind& kind = GetParam();
    // $WINEPREFIX comes first but does not name the game; of two prefixes of
    // the kind that do, the first by name wins, whatever order they were made in.
    WriteSystemReg(RegFile("[Software\\\\Other] 1\n"));
    // Made out of name order: 0-nothing sorts first but names no game, and b-second names one but
    // sorts after a-first, so only a-first can be the one found.
    std::filesystem::path expected;
    if (kind.parent) {
        MakePrefix(kind, "b-second", SystemRegNaming("C:\\Second"));
        MakePrefix(kind, "0-nothing", RegFile(""));
        expected = MakePrefix(kind, "a-first", SystemRegNaming("C:\\First"));
    } else {
        // The wine kind has a single prefix, so it is the expected one.
        expected = MakePrefix(kind, "", SystemRegNaming("C:\\First"));
    }
    const InstallFolder found = FindInstallFolder();
    EXPECT_EQ(found.source, InstallFolderSource::Wine);
    EXPECT_EQ(found.folder, "C:\\First");
    EXPECT_EQ(found.winePrefix, expected.string());
    EXPECT_EQ(found.nativeFolder, expected.string() + "/drive_c/First");
    EXPECT_FALSE(found.missingMessageDue);
    // Tree paths below the folder map through the prefix once it is in use.
    UseWinePrefix(found.winePrefix);
    EXPECT_EQ(ToNativePath(found.folder + "\\GameDataSets"), expected.string() + "/drive_c/First/GameDataSets");
    UseWinePrefix({});
    EXPECT_EQ(ToNativePath("C:\\First"), m_prefix.str() + "/drive_c/First");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrefixKindTest, ::testing::ValuesIn(kPrefixKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Every kind gets a -2 prefix, made in reverse table order, and lutris also gets lutris-1. The
// expected list is WINEPREFIX, then ~/.wine, then both lutris prefixes sorted by name, then each
// remaining kind in table order, so creation order has no effect.
TEST_F(PrefixKindTest, SearchOrderRunsThroughTheKindsInTurn) {
    for (auto it = std::rbegin(kPrefixKinds); it != std::rend(kPrefixKinds); ++it)
        MakePrefix(*it, std::string(it->name) + "-2", RegFile(""));
    MakePrefix(kPrefixKinds[1], "lutris-1", RegFile(""));
    std::vector<std::string> expected = {m_prefix.str(), (m_home / ".wine").string(),
                                         (m_home / "Games/lutris-1").string(), (m_home / "Games/lutris-2").string()};
    // Starts at 2 because the wine and lutris entries were added above by hand.
    for (std::size_t k = 2; k < std::size(kPrefixKinds); ++k)
        expected.push_back(
            (m_home / (std::string(kPrefixKinds[k].parent) + "/" + kPrefixKinds[k].name + "-2" + kPrefixKinds[k].below))
                .string());
    EXPECT_EQ(WinePrefixCandidates(), expected);
}

// ~/.steam/steam is made a link to ~/.local/share/Steam, so both Steam kinds reach the same
// compatdata/1/pfx, which the candidates are expected to hold only once.
TEST_F(WinePrefixTest, SteamsLinkedFolderIsSearchedOnce) {
    const std::filesystem::path shared = m_home / ".local/share/Steam";
    std::filesystem::create_directories(shared / "steamapps/compatdata/1/pfx");
    std::filesystem::create_directories(m_home / ".steam");
    std::filesystem::create_directory_symlink(shared, m_home / ".steam/steam");
    const std::vector<std::string> candidates = WinePrefixCandidates();
    EXPECT_EQ(std::count_if(candidates.begin(), candidates.end(),
                            [](const std::string& c) { return c.find("compatdata/1/pfx") != std::string::npos; }),
              1);
}

// The lookup's order: command line, remembered folder, registry or prefix, default.
struct OrderCase {
    const char* name;
    bool commandLine;
    bool registry;
    bool remembered;
    InstallFolderSource source;
    bool messageDue;
};

class LookupOrderTest : public WinePrefixTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(LookupOrderTest, TakesTheFirstSourceThatGivesAFolder) {
    const OrderCase& c = GetParam();
    test::TempFolder named, remembered;
    // The registry source is a system.reg in WINEPREFIX naming C:\Moo3; the other two sources are
    // real temporary folders, so each can succeed on its own.
    if (c.registry) WriteSystemReg(SystemRegNaming("C:\\Moo3"));
    InstallFolderRequest request;
    if (c.commandLine) request.commandLineFolder = named.str();
    if (c.remembered) request.rememberedFolder = remembered.str();
    const InstallFolder found = FindInstallFolder(request);
    EXPECT_EQ(found.source, c.source);
    EXPECT_EQ(found.missingMessageDue, c.messageDue);
    // Checks the folder each winning source should give: a Wine win is checked in its Windows
    // form, the others through the native folder they name.
    switch (c.source) {
    case InstallFolderSource::CommandLine: EXPECT_EQ(found.nativeFolder, named.str()); break;
    case InstallFolderSource::Wine: EXPECT_EQ(found.folder, "C:\\Moo3"); break;
    case InstallFolderSource::Settings: EXPECT_EQ(found.nativeFolder, remembered.str()); break;
    default: EXPECT_EQ(found.folder, kDefaultInstallFolder); break;
    }
    // A folder the user named needs no prefix.
    if (c.source == InstallFolderSource::CommandLine || c.source == InstallFolderSource::Settings) {
        EXPECT_EQ(found.winePrefix, "");
    }
}

// Read top to bottom: the command line beats everything, then the remembered folder, then the
// prefix, then the default, which alone sets the message flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupOrderTest,
    ::testing::Values(OrderCase{"command_line_first", true, true, true, InstallFolderSource::CommandLine, false},
                      OrderCase{"then_the_remembered_folder", false, true, true, InstallFolderSource::Settings, false},
                      OrderCase{"then_the_prefix", false, true, false, InstallFolderSource::Wine, false},
                      OrderCase{"a_remembered_folder_needs_no_registry", false, false, true,
                                InstallFolderSource::Settings, false},
                      OrderCase{"then_the_default", false, false, false, InstallFolderSource::Default, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A command-line folder given as a relative name, with ./ or .., or with trailing and doubled
// slashes is expected to come out as one absolute, normalized path.
TEST_F(WinePrefixTest, ANamedFolderIsCleanedAndMadeAbsolute) {
    std::filesystem::create_directories(m_home / "Moo 3/GameDataSets");
    const std::filesystem::path old = std::filesystem::current_path();
    // The working directory is process-wide, so relative names resolve against HOME here until it
    // is set back below.
    std::filesystem::current_path(m_home.path());
    struct Case {
        std::string given;
        std::string native;
    } cases[] = {
        {"Moo 3", m_home.str() + "/Moo 3"},
        {"./Moo 3/", m_home.str() + "/Moo 3"},
        {m_home.str() + "/x/../Moo 3//", m_home.str() + "/Moo 3"},
    };
    for (const Case& c : cases) {
        const auto found = NativeInstallFolder(c.given, InstallFolderSource::CommandLine);
        ASSERT_TRUE(found) << c.given;
        EXPECT_EQ(found->nativeFolder, c.native) << c.given;
        // True because Moo 3 holds GameDataSets, made at the start.
        EXPECT_TRUE(found->hasDataFolder) << c.given;
    }
    std::filesystem::current_path(old);
}

// A named folder stays the command-line choice even when it lacks GameDataSets or does not exist;
// folderExists tells the missing case apart.
TEST_F(WinePrefixTest, AFolderWithoutGameDataSetsIsAcceptedAndSaysSo) {
    std::filesystem::create_directories(m_home / "empty");
    // A folder named GameDataSets.txt does not count as the data folder, so the name must match as
    // a whole.
    std::filesystem::create_directories(m_home / "files/GameDataSets.txt");
    struct Case {
        std::string folder;
        bool exists;
    } cases[] = {{m_home.str() + "/empty", true}, {m_home.str() + "/files", true}, {m_home.str() + "/gone", false}};
    for (const Case& c : cases) {
        InstallFolderRequest request;
        request.commandLineFolder = c.folder;
        const InstallFolder found = FindInstallFolder(request);
        EXPECT_EQ(found.source, InstallFolderSource::CommandLine) << c.folder;
        EXPECT_EQ(found.folderExists, c.exists) << c.folder;
        EXPECT_FALSE(found.hasDataFolder) << c.folder;
    }
}

// A native path holding a backslash has no Windows form (FromNativePath refuses one too), so both
// user-named sources are passed over and the default is used.
TEST_F(WinePrefixTest, AFolderThatCannotBeWrittenIsPassedOver) {
    std::filesystem::create_directories(m_home / "back\\slash");
    InstallFolderRequest request;
    request.commandLineFolder = (m_home / "back\\slash").string();
    request.rememberedFolder = (m_home / "back\\slash").string();
    EXPECT_FALSE(NativeInstallFolder(request.commandLineFolder, InstallFolderSource::CommandLine));
    EXPECT_EQ(FindInstallFolder(request).source, InstallFolderSource::Default);
}

#endif

}  // namespace
}  // namespace velquor
