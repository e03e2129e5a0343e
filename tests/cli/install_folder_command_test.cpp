// velquor-cli's frame and its install-folder command, run as a program.

#include "cli_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velquor {
namespace {

std::string FromNativeForm(std::string native) {
    for (char& c : native)
        if (c == '/') c = '\\';
    return native;
}

TEST(CliTest, BadCommandLinesGiveUsageAndStatusTwo) {
    // An empty line, an unknown command, an extra argument to install-folder, and an argument
    // after --version.
    for (const char* arguments : {"", "no-such-command", "install-folder a b", "--version extra"}) {
        const test::CliResult result = test::RunCli(VELQUOR_CLI, arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.err.rfind("usage: velquor-cli COMMAND", 0), 0u) << arguments;
        EXPECT_TRUE(result.out.empty()) << arguments;
    }
}

// An environment with its own HOME, config folder and Wine prefix, so that
// nothing of the machine's user is looked at.
struct CliHome {
    // Three new empty folders, so no settings file or registry file exists until a test writes
    // one.
    test::TempFolder home, config, prefix;
    // Assignments passed as the environment of the command RunCli starts.
    std::string Env() const {
        return "HOME='" + home.str() + "' XDG_CONFIG_HOME='" + config.str() + "' WINEPREFIX='" + prefix.str() + "'";
    }
};

TEST(CliTest, InstallFolderPrintsFolderSourceNativeFolderAndPrefix) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the game is found through a Wine prefix's registry file (velquor-cli.exe against the registry is compared with Linux by scripts/windows.sh)";
#endif
    CliHome env;
    // Each output line is the Windows form, the source, the native folder and the prefix; with
    // nothing written, the default folder under $WINEPREFIX/drive_c is used.
    const test::CliResult fallback = test::RunCli(VELQUOR_CLI, "install-folder", env.Env());
    EXPECT_EQ(fallback.status, 0);
    EXPECT_EQ(fallback.out, "C:\\Program Files\\Infogrames Interactive\\Master of Orion 3\tdefault\t" +
                                env.prefix.str() + "/drive_c/Program Files/Infogrames Interactive/Master of Orion 3\t" +
                                env.prefix.str() + "\n");

    // A Lutris prefix names the game; $WINEPREFIX does not.
    const std::string lutris = env.home.str() + "/Games/master-of-orion-3";
    test::WriteFileBytes(lutris + "/system.reg",
                         "WINE REGISTRY Version 2\n\n[Software\\\\Infogrames\\\\Master Of Orion III] 1\n"
                         "\"Program Location\"=\"C:\\\\GOG Games\\\\Moo3\"\n");
    const test::CliResult found = test::RunCli(VELQUOR_CLI, "install-folder", env.Env());
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "C:\\GOG Games\\Moo3\twine\t" + lutris + "/drive_c/GOG Games/Moo3\t" + lutris + "\n");

    // The folder chosen in the window's settings comes before the prefixes,
    // as the window takes it...
    test::WriteFileBytes(env.config / "Velquor/Velquor.ini",
                         "[General]\nfolder=/not/this/one\n\n[game]\nfolder=\"/srv/Moo3, \\\"Gold\\\" \xc3\xa9\"\n");
    const test::CliResult remembered = test::RunCli(VELQUOR_CLI, "install-folder", env.Env());
    EXPECT_EQ(remembered.status, 0) << remembered.err;
    // A folder from the settings has no prefix, so the last field is empty.
    EXPECT_EQ(remembered.out, "\\srv\\Moo3, \"Gold\" \xc3\xa9\tsettings\t/srv/Moo3, \"Gold\" \xc3\xa9\t\n");
    // The later runs find only the settings file and the command line.
    std::filesystem::remove(lutris + "/system.reg");

    // ...and the command line's folder before everything.
    const test::CliResult named = test::RunCli(VELQUOR_CLI, "install-folder '" + env.home.str() + "/Moo3/'", env.Env());
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, FromNativeForm(env.home.str() + "/Moo3") + "\tcommand-line\t" + env.home.str() + "/Moo3\t\n");

    // A folder holding a backslash is refused with status 1.
    const test::CliResult refused = test::RunCli(VELQUOR_CLI, "install-folder '/srv/back\\slash'", env.Env());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.rfind("velquor-cli: cannot use /srv/back\\slash as the install folder", 0), 0u)
        << refused.err;
}

TEST(CliTest, VersionAndHelp) {
    const test::CliResult version = test::RunCli(VELQUOR_CLI, "--version");
    EXPECT_EQ(version.status, 0);
    // --version prints one line starting "velquor-cli ".
    EXPECT_EQ(version.out.rfind("velquor-cli ", 0), 0u);
    EXPECT_EQ(version.out.back(), '\n');

    const test::CliResult help = test::RunCli(VELQUOR_CLI, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.err.empty());
    for (const char* command :
         {"list", "extract", "tables", "text", "save-target", "decode", "render", "install-folder"})
        EXPECT_NE(help.out.find("\n  " + std::string(command) + " "), std::string::npos) << command;
}

}  // namespace
}  // namespace velquor
