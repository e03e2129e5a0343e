// velquor-cli list and extract, run as a script would run them.

#include "cli_runner.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace velquor {
namespace {

namespace fs = std::filesystem;
using test::FixtureEntry;

using RunResult = test::CliResult;

// Each test gets its own fixture and so its own fresh m_temp; Archive() writes A.mob there and
// returns the path already quoted for the command line.
class CliArchiveTest : public ::testing::Test {
protected:
    // Starts the built program with the arguments as one command line; the result carries the exit
    // status and what went to stdout and stderr.
    RunResult Run(const std::string& arguments) { return test::RunCli(VELQUOR_CLI, arguments); }
    // A path as one word of the command line, its backslashes (Windows) kept.
    static std::string Q(const fs::path& path) { return "'" + path.string() + "'"; }
    std::string Archive() {
        const fs::path path = m_temp / "A.mob";
        // Four entries: a folder, a file with an entry comment, a name holding one 8-bit byte, and
        // a name that climbs out with "../".
        test::WriteZip(path, {{"data/", "", test::kFixtureDosTime, false},
                              {"data/ships.txt", "ships", test::kFixtureDosTime, true, "note"},
                              {"caf\xE9.txt", "cafe"},
                              {"../evil.txt", "evil"}});
        // Quoting lets the result be joined straight into an argument string, even when the temp
        // path holds spaces.
        return Q(path);
    }
    test::TempFolder m_temp;
};

// Names come out one per line in stored order, with '/' shown as '\'; the single 8-bit byte of the
// third name comes out as two bytes, and "../evil.txt" is listed though extract refuses it.
TEST_F(CliArchiveTest, ListsEveryEntryInArchiveOrder) {
    const RunResult result = Run("list " + Archive());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "data\\\ndata\\ships.txt\ncaf\xC3\xA9.txt\n..\\evil.txt\n");
}

TEST_F(CliArchiveTest, ListsEveryFieldAsJson) {
    const RunResult result = Run("list --json " + Archive());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, 4), "[\n  ");
    // In the JSON the backslash is escaped, so the output holds "data\\ships.txt"; fields follow a
    // fixed order starting name, comment, versionMadeBy.
    EXPECT_NE(result.out.find("{\"name\":\"data\\\\ships.txt\",\"comment\":\"note\",\"versionMadeBy\":"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(",\"method\":8,\"dosDateTime\":" + std::to_string(test::kFixtureDosTime) + ",\"crc32\":"),
              std::string::npos)
        << result.out;
    // Only the folder entry has empty content, so this matches its zero sizes.
    EXPECT_NE(result.out.find(",\"packedSize\":0,\"unpackedSize\":0,\"internalAttributes\":"), std::string::npos);
    EXPECT_NE(result.out.find("\"isFolder\":true}"), std::string::npos);
    EXPECT_EQ(result.out.substr(result.out.size() - 4), "}\n]\n");

    // An archive with no entries prints "[]\n", not an opened and closed bracket on separate
    // lines.
    test::WriteZip(m_temp / "empty.mob", {});
    EXPECT_EQ(Run("list --json " + Q(m_temp / "empty.mob")).out, "[]\n");
}

// An entry is found by its exact path, by backslashes in other letter case (quoted so the shell
// keeps them), or by its bare name; each time data/ships.txt is written.
TEST_F(CliArchiveTest, ExtractsByPathOrBareName) {
    const std::string archive = Archive();
    struct Case {
        const char* entry;
        const char* written;
    } cases[] = {
        {"data/ships.txt", "data/ships.txt"}, {"'DATA\\SHIPS.TXT'", "data/ships.txt"}, {"ships.txt", "data/ships.txt"}};
    for (const Case& c : cases) {
        // Neither out nor out/new exists, so extract must create the missing folders; removing out
        // first keeps a file from the previous case from passing the check.
        const fs::path destination = m_temp / "out" / "new";
        fs::remove_all(m_temp / "out");
        const RunResult result = Run("extract " + archive + " " + c.entry + " " + Q(destination));
        EXPECT_EQ(result.status, 0) << c.entry << result.err;
        // Stdout is the one written path, in the platform's own separators.
        EXPECT_EQ(result.out, (destination / c.written).make_preferred().string() + "\n");
        EXPECT_EQ(test::ReadFileBytes(destination / c.written), "ships");
    }
}

TEST_F(CliArchiveTest, ReportsFailuresOnOneLine) {
    const std::string archive = Archive();
    test::WriteFileBytes(m_temp / "file", "x");
    struct Case {
        std::string arguments;
        int status;
        const char* message;  // the start of the one stderr line
    } cases[] = {
        {"list " + Q(m_temp / "missing.mob"), 1, "velquor-cli: cannot open the archive "},
        {"extract " + archive + " nothing.txt " + Q(m_temp.path()), 1, "velquor-cli: no entry nothing.txt in "},
        {"extract " + archive + " ../evil.txt " + Q(m_temp / "out"), 1, "velquor-cli: cannot extract "},
        {"extract " + archive + " data/ " + Q(m_temp.path()), 1, "velquor-cli: the entry data/ is a folder"},
        {"extract " + archive + " data/ships.txt " + Q(m_temp / "file"), 1, "velquor-cli: cannot extract "},
        {"list", 2, "usage: "},
        {"list a b", 2, "usage: "},
        {"list --bogus " + archive, 2, "usage: "},
        {"extract " + archive + " data/ships.txt", 2, "usage: "},
    };
    for (const Case& c : cases) {
        const RunResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        // rfind(message, 0) == 0 holds only when stderr starts with the message.
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << c.arguments << ": " << result.err;
        EXPECT_EQ(result.out, "") << c.arguments;
        // Usage text may run over several lines, so the single-line rule is checked for status 1
        // only.
        if (c.status == 1) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
        }
    }
    // Followed from m_temp/out, "../evil.txt" would resolve to m_temp/evil.txt; its absence shows
    // the refused entry wrote nothing.
    EXPECT_FALSE(fs::exists(m_temp / "evil.txt"));
}

}  // namespace
}  // namespace velquor
