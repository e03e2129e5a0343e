// velquor-cli's frame and its install-folder command, run as a program.

#include "cli_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(CliTest, BadCommandLinesGiveUsageAndStatusTwo) {
    for (const char* arguments : {"", "no-such-command", "install-folder extra"}) {
        const test::CliResult result = test::RunCli(VELQUOR_CLI, arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.err.rfind("usage: velquor-cli COMMAND", 0), 0u) << arguments;
        EXPECT_TRUE(result.out.empty()) << arguments;
    }
}

TEST(CliTest, InstallFolderNamesFolderSourceAndNativeFolder) {
    test::TempFolder prefix;
    test::WriteFileBytes(prefix / "system.reg",
                         "WINE REGISTRY Version 2\n\n[Software\\\\Infogrames\\\\Master Of Orion III] 1\n"
                         "\"Program Location\"=\"C:\\\\Games\\\\Moo3\"\n");
    const test::CliResult found = test::RunCli(VELQUOR_CLI, "install-folder", "WINEPREFIX='" + prefix.str() + "'");
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "C:\\Games\\Moo3\twine\t" + prefix.str() + "/drive_c/Games/Moo3\n");

    test::TempFolder empty;
    const test::CliResult fallback = test::RunCli(VELQUOR_CLI, "install-folder", "WINEPREFIX='" + empty.str() + "'");
    EXPECT_EQ(fallback.status, 0);
    EXPECT_EQ(fallback.out, "C:\\Program Files\\Infogrames Interactive\\Master of Orion 3\tdefault\t" + empty.str() +
                                "/drive_c/Program Files/Infogrames Interactive/Master of Orion 3\n");
}

}  // namespace
}  // namespace velquor
