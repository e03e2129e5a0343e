// velquor-cli export and import, run as a script runs them.

#include "cli_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

std::string Quote(const std::string& path) { return "'" + path + "'"; }

// Two tables whose names differ only in letter case, one cell holding a comma and quotes, and one
// holding an 8-bit byte.
const std::string kDocument =
    "TableStart\tShips\r\nColumnHeadingsStart\tCost\tName\r\nScout\t10\tScout, \"light\"\r\nTableEnd\r\n"
    "TableStart\tships\r\nColumnHeadingsStart\tHull\r\nFrigate\t\xE9\r\nTableEnd\r\n";

TEST(CliCsv, ExportWritesAFilePerTableAndPrintsItsPath) {
    test::TempFolder folder;
    const std::string document = (folder / "t.txt").string();
    test::WriteFileBytes(document, kDocument);
    const std::string out = (folder / "out").string();

    const test::CliResult all = test::RunCli(VELQUOR_CLI, "export " + Quote(document) + " " + Quote(out));
    EXPECT_EQ(all.status, 0) << all.err;
    // Paths print in table order; "ships" matches "Ships" ignoring case, so its file is named
    // ships-2.
    EXPECT_EQ(all.out, test::NativeSeparators(out + "/Ships.csv\n" + out + "/ships-2.csv\n"));
    // The heading row starts with an empty corner cell; a cell with a comma is quoted with its
    // quotes doubled; lines end in CRLF.
    EXPECT_EQ(test::ReadFileBytes(folder / "out" / "Ships.csv"), ",Cost,Name\r\nScout,10,\"Scout, \"\"light\"\"\"\r\n");
    // The cell's single 8-bit byte is written as a two-byte sequence.
    EXPECT_EQ(test::ReadFileBytes(folder / "out" / "ships-2.csv"), ",Hull\r\nFrigate,\xC3\xA9\r\n");

    const test::CliResult one =
        test::RunCli(VELQUOR_CLI, "export " + Quote(document) + " " + Quote(out) + " --table ships --tsv");
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, test::NativeSeparators(out + "/ships-2.tsv\n"));
    EXPECT_EQ(test::ReadFileBytes(folder / "out" / "ships-2.tsv"), "\tHull\r\nFrigate\t\xC3\xA9\r\n");

    // An unknown table name and a missing document both fail with status 1 and one prefixed stderr
    // message.
    for (const std::string& arguments : {"export " + Quote(document) + " " + Quote(out) + " --table Hulls",
                                         "export " + Quote((folder / "missing.txt").string()) + " " + Quote(out)}) {
        const test::CliResult failed = test::RunCli(VELQUOR_CLI, arguments);
        EXPECT_EQ(failed.status, 1) << arguments;
        EXPECT_EQ(failed.err.rfind("velquor-cli: ", 0), 0u) << failed.err;
    }
    // Without an output folder the command line is malformed: status 2.
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "export " + Quote(document)).status, 2);
}

// Out to a spreadsheet and back through the commands: the file written is the
// document to the byte, and what the spreadsheet changed (a comma, quotes,
// characters of the code page, the euro sign among them, and a byte the code
// page leaves unassigned) comes back as those bytes.
TEST(CliCsv, ExportAndImportRoundTripByteForByte) {
    test::TempFolder folder;
    const std::string document = (folder / "t.txt").string();
    // The comment line and the trailing tabs on the TableStart and TableEnd lines never reach the
    // CSV, so the import must keep them from the document itself.
    const std::string original =
        "// costs\r\nTableStart\tShips\t\t\r\nColumnHeadingsStart\tCost\tName\r\n"
        "Scout\t10\tScout, \"light\"\r\nFrigate\t25\tFr\xE9gate \x80\x81\r\nTableEnd\t\t\r\n";
    test::WriteFileBytes(document, original);
    const std::string out = (folder / "csv").string();
    const std::string csv = test::NativeSeparators(out + "/Ships.csv");
    // \x80 becomes a three-byte sequence and \x81 a two-byte one; the comment line and trailing
    // tabs are gone.
    const std::string exported =
        ",Cost,Name\r\nScout,10,\"Scout, \"\"light\"\"\"\r\n"
        "Frigate,25,Fr\xC3\xA9gate \xE2\x82\xAC\xC2\x81\r\n";
    // Exports into the csv folder, checks that the one printed path is Ships.csv, and returns what
    // was written there.
    const auto exportTo = [&](const std::string& from) {
        const test::CliResult run = test::RunCli(VELQUOR_CLI, "export " + Quote(from) + " " + Quote(out));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, csv + "\n");
        return test::ReadFileBytes(csv);
    };
    // Imports the CSV into table Ships of the original document and writes the result to the given
    // path; empty stdout means every row and column matched.
    const auto importInto = [&](const std::string& written) {
        const test::CliResult run = test::RunCli(
            VELQUOR_CLI, "import " + Quote(document) + " Ships " + Quote(csv) + " --write " + Quote(written));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        return test::ReadFileBytes(written);
    };

    EXPECT_EQ(exportTo(document), exported);
    // The unchanged CSV gives back the original byte for byte.
    EXPECT_EQ(importInto((folder / "same.txt").string()), original);

    const std::string edited =
        ",Cost,Name\r\nScout,10,\"Scout, \"\"heavy\"\"\"\r\n"
        "Frigate,25,\"\xE2\x82\xAC\xC2\x81, Fr\xC3\xA9gate\"\r\n";
    test::WriteFileBytes(csv, edited);
    const std::string changed = (folder / "changed.txt").string();
    std::string expected = original;
    expected.replace(expected.find("light"), 5, "heavy");
    // "Fr\xE9gate \x80\x81" is 10 bytes: seven letters, a space and the two 8-bit bytes.
    expected.replace(expected.find("Fr\xE9gate \x80\x81"), 10, "\x80\x81, Fr\xE9gate");
    EXPECT_EQ(importInto(changed), expected);
    // Exporting the imported document gives exactly the edited CSV, quoting the cell that now
    // holds a comma.
    EXPECT_EQ(exportTo(changed), edited);
}

TEST(CliCsv, ImportPrintsWhatDidNotMatchAndWritesAsSaveWould) {
    test::TempFolder folder;
    const std::string document = (folder / "t.txt").string();
    test::WriteFileBytes(document, kDocument);
    const std::string csv = (folder / "ships.csv").string();
    // The Scout row gives only Cost; the Name column is missing from the CSV, so Scout's Name
    // keeps its old value.
    test::WriteFileBytes(csv, ",Cost,Mass\r\nScout,12\r\nCruiser,1\r\n");
    const std::string out = (folder / "saved.txt").string();

    const test::CliResult run =
        test::RunCli(VELQUOR_CLI, "import " + Quote(document) + " Ships " + Quote(csv) + " --write " + Quote(out));
    EXPECT_EQ(run.status, 0) << run.err;
    // Each unmatched heading or row is one line: its kind, a tab, its name; Cruiser and Mass are
    // reported and not added.
    EXPECT_EQ(run.out, "column\tMass\nrow\tCruiser\n");
    // As Save writes it: the edited row rewritten, the rest as it was.
    std::string expected = kDocument;
    // Only the four bytes "\t10\t" change; the rest of kDocument is untouched.
    expected.replace(expected.find("\t10\t"), 4, "\t12\t");
    EXPECT_EQ(test::ReadFileBytes(out), expected);

    // A character the 8-bit file cannot hold: reported, nothing written.
    const std::string tsv = (folder / "ships.tsv").string();
    // A three-byte UTF-8 character with no byte in the 8-bit file's encoding.
    test::WriteFileBytes(tsv, "\tHull\r\nFrigate\t\xE2\x84\xA6\r\n");
    const std::string refusedOut = (folder / "refused.txt").string();
    const test::CliResult refused = test::RunCli(
        VELQUOR_CLI, "import " + Quote(document) + " ships " + Quote(tsv) + " --write " + Quote(refusedOut));
    EXPECT_EQ(refused.status, 1);
    // Two stderr lines, naming the row, column and character, then the output path left unwritten.
    EXPECT_EQ(refused.err,
              "velquor-cli: cannot import row Frigate, column Hull: the character \xE2\x84\xA6 cannot be stored in "
              "this 8-bit text file\nvelquor-cli: nothing written to " +
                  refusedOut + "\n");
    EXPECT_FALSE(std::filesystem::exists(refusedOut));

    // Without --write the import is a usage error, status 2.
    EXPECT_EQ(test::RunCli(VELQUOR_CLI, "import " + Quote(document) + " Ships " + Quote(csv)).status, 2);
}

}  // namespace
}  // namespace velquor
