// The output of velquor-cli's document commands is a contract scripts rely on.

#include "cli_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// Single quotes make the path one word on the runner's command line.
std::string Quote(const std::string& path) { return "'" + path + "'"; }

TEST(CliDocuments, PrintsAndWritesAsTheProgramDoes) {
    test::TempFolder folder;
    const std::string tables = (folder / "t.txt").string();
    // A note line before the first table, a table whose name holds an 8-bit byte with one heading
    // and a row ending in an empty cell, then a table whose headings line is empty.
    const std::string document =
        "note\r\nTableStart\tB\xE9\r\nColumnHeadingsStart\tH\r\na\t1\t\r\nTableEnd\r\n"
        "TableStart\tA\r\nColumnHeadingsStart\r\nTableEnd\r\n";
    test::WriteFileBytes(tables, document);
    const std::string utf16 = (folder / "u.txt").string();
    // A byte-order mark followed by six bytes, which "text" reports as three UTF-16 units.
    test::WriteFileBytes(utf16, std::string("\xFE\xFF\0x\0\0\x01\x41", 8));
    const std::string plain = (folder / "p.txt").string();
    // Sixteen bytes with no TableStart, reported as "8bit\t16".
    test::WriteFileBytes(plain, "no tables here\r\n");

    struct Case {
        std::string arguments;
        int status;
        std::string out;
    };
    // "tables" prints name, rows, columns: B has the heading row plus one row, and the empty cell
    // after "1" is not counted, so 2 by 2; A is one empty cell.
    const Case cases[] = {
        {"tables " + Quote(tables), 0, "B\xC3\xA9\t2\t2\nA\t1\t1\n"},
        {"tables " + Quote(tables) + " --json", 0,
         "[{\"name\":\"B\xC3\xA9\",\"rows\":2,\"columns\":2,\"cells\":[[\"\",\"H\"],[\"a\",\"1\"]]},"
         "{\"name\":\"A\",\"rows\":1,\"columns\":1,\"cells\":[[\"\"]]}]\n"},
        {"tables " + Quote(tables) + " --write " + Quote((folder / "t2.txt").string()), 0,
         "B\xC3\xA9\t2\t2\nA\t1\t1\n"},
        {"tables " + Quote(plain) + " --write " + Quote((folder / "p2.txt").string()), 1, ""},
        {"text " + Quote(utf16) + " --write " + Quote((folder / "u2.txt").string()), 0, "utf16\t3\n"},
        {"text " + Quote(plain), 0, "8bit\t16\n"},
        {"text " + Quote((folder / "missing.txt").string()), 1, ""},
        {"save-target 'D:\\Game\\GameDataSets\\Data.mob\\Tables\\Ships.txt'", 0,
         "D:\\Game\\GameDataSets\\Tables\\Ships.txt\n"},
        {"save-target 'D:\\Game\\GameDataSets\\Data.mob\\..\\Ships.txt'", 1, ""},
        {"save-target 'D:\\Game\\GameDataSets\\A.MOB\\x.txt'", 0, "D:\\Game\\GameDataSets\\x.txt\n"},
        {"save-target 'D:\\Game\\GameDataSets\\old.mob.backup\\x.txt'", 0,
         "D:\\Game\\GameDataSets\\old.mob.backup\\x.txt\n"},
        {"save-target 'D:\\Game\\GameDataSets\\Spreadsheets.mobile\\x.txt'", 0,
         "D:\\Game\\GameDataSets\\Spreadsheets.mobile\\x.txt\n"},
        {"save-target 'D:\\Game\\GameDataSets\\A.mob\\inner.mob\\x.txt'", 0,
         "D:\\Game\\GameDataSets\\inner.mob\\x.txt\n"},
        {"tables", 2, ""},
        {"text a b", 2, ""},
    };
    for (const Case& c : cases) {
        // Failures are tagged with the arguments of the case that produced them.
        SCOPED_TRACE(c.arguments);
        const test::CliResult run = test::RunCli(VELQUOR_CLI, c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
    }
    // The tables document is written back byte for byte, note line and CRLFs included, and the
    // UTF-16 file likewise.
    EXPECT_EQ(test::ReadFileBytes(folder / "t2.txt"), document);
    EXPECT_EQ(test::ReadFileBytes(folder / "u2.txt"), test::ReadFileBytes(utf16));
    EXPECT_FALSE(std::filesystem::exists(folder / "p2.txt"));
}

}  // namespace
}  // namespace velquor
