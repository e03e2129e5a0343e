// The checks of a document's structure: tables the game reads otherwise than
// meant (a missing TableEnd), short rows, empty and repeated headings; and
// which of them the game as shipped has too.

#include "check_test_support.h"
#include "core/text/text_codec.h"

#include <algorithm>

namespace velquor {
namespace {

using Lines = std::vector<std::string>;
using test::Table;

class StructureChecksTest : public test::CheckTest {
protected:
    void SetUp() override {
        CheckTest::SetUp();
        // The original: its first table repeats a row heading already.
        test::WriteZip(m_data / "Data.mob",
                       {{"Tables/Two.txt", Table("First", "A|B", {"x|1|2", "x|3|4"}) + Table("Second", "C", {"y|5"}) +
                                               Table("Third", "D", {"z|6"})}});
    }
    // The mod's copy: a short row, a row without heading, the heading x once
    // more, a column without heading; Second repeats a column heading and has
    // lost its TableEnd, so Third arrives while it is open.
    std::string BrokenCopy() const {
        return Table("First", "A|B", {"x|1|2", "x|3|4", "w|7", "|8|9", "x|5|5", "v|1|2|extra"}) +
               Table("Second", "C|C", {"y|5|6"}, false) + Table("Third", "D", {"z|6"});
    }
};

TEST_F(StructureChecksTest, EachProblemWhereItIsAndTheShippedOnesKeptApart) {
    Write("Tables/Two.txt", BrokenCopy());
    const Lines expected = {
        "warning empty-column-heading Tables\\Two.txt 2 First//",
        "warning short-row Tables\\Two.txt 5 First/w/",
        "warning empty-row-heading Tables\\Two.txt 6 First//",
        "warning duplicate-row-heading Tables\\Two.txt 7 First/x/",
        "warning duplicate-column-heading Tables\\Two.txt 11 Second//C",
        "error missing-table-end Tables\\Two.txt 13 Second//",
    };
    EXPECT_EQ(Check(), expected);
    // The repeated heading on line 4 is the original's (the second x both times).
    Lines all = expected;
    all.insert(all.begin() + 1, "warning duplicate-row-heading Tables\\Two.txt 4 First/x/ (inherited)");
    EXPECT_EQ(Check(true), all);
}

TEST_F(StructureChecksTest, MessagesSayWhatTheGameReads) {
    Write("Tables/Two.txt", BrokenCopy());
    const std::vector<Problem> problems = CheckProblems();
    ASSERT_EQ(problems.size(), 6u);
    EXPECT_EQ(problems[5].message,
              "table \"Second\" (line 10) has no TableEnd: the TableStart of \"Third\" arrives while it is open, so "
              "the game reads both as one table named \"Second\"");
    EXPECT_EQ(problems[1].message, "the row has 2 cells; the table's headings call for 3");
    // The places a grid shows them at: table, row and column.
    EXPECT_EQ(problems[3].tableIndex, 0u);
    EXPECT_EQ(problems[3].rowIndex, 5u);
    EXPECT_EQ(problems[3].columnIndex, Problem::kNone);
    EXPECT_EQ(problems[4].rowIndex, 0u);
    EXPECT_EQ(problems[4].columnIndex, 2u);
}

TEST_F(StructureChecksTest, FilesOfTheirOwnAndTablesTheGameNeverReads) {
    // Loose files that override nothing: every problem is their own.
    Write("Mods/Open.txt",
          Table("Kept", "A", {"a|1"}) + Table("Open", "A", {"b|2"}, false) + Table("AlsoOpen", "A", {"c|3"}, false));
    Write("Mods/NoTab.txt", "TableStart\r\nColumnHeadingsStart\r\nx\r\nTableEnd\r\n");
    Write("Mods/Plain.txt", "Just a note about tables.\r\n");
    std::vector<std::string> found = Check();
    found.erase(
        std::remove_if(found.begin(), found.end(),
                       [](const std::string& line) { return line.find("overrides-nothing") != std::string::npos; }),
        found.end());
    EXPECT_EQ(found, (Lines{
                         "error no-tables Mods\\NoTab.txt 0 //",
                         "error missing-table-end Mods\\Open.txt 8 Open//",
                         "error missing-table-end Mods\\Open.txt 8 AlsoOpen//",
                     }));
    const std::vector<Problem> problems = CheckProblems();
    const auto never = std::find_if(problems.begin(), problems.end(),
                                    [](const Problem& p) { return Utf16ToUtf8(p.table) == "AlsoOpen"; });
    ASSERT_NE(never, problems.end());
    EXPECT_EQ(never->message, "table \"AlsoOpen\" has no TableEnd before the file ends: the game does not read it");
}

TEST_F(StructureChecksTest, ACopyFixedAndSavedIsCheckedAgainOnItsOwn) {
    Write("Tables/Two.txt", BrokenCopy());
    CDataFolderCheck check(kData);
    struct : CCheckSink {
        void Found(Problem) override { ++count; }
        int count = 0;
    } sink;
    ASSERT_TRUE(check.Run(sink));
    EXPECT_EQ(sink.count, 6);

    std::string fixed = BrokenCopy();
    fixed.replace(fixed.find("y\t5\t6\r\n"), 7, "y\t5\t6\r\nTableEnd\r\n");
    Write("Tables/Two.txt", fixed);
    const CDataFolderCheck::FileProblems again = check.CheckFileAgain(kData + "\\TABLES\\two.txt");
    EXPECT_EQ(again.treePaths, (Lines{kData + "\\Tables\\Two.txt", kData + "\\Data.mob\\Tables\\Two.txt"}));
    Lines described;
    for (const Problem& problem : again.problems) described.push_back(test::Describe(problem));
    EXPECT_EQ(described, (Lines{
                             "warning empty-column-heading Tables\\Two.txt 2 First//",
                             "warning short-row Tables\\Two.txt 5 First/w/",
                             "warning empty-row-heading Tables\\Two.txt 6 First//",
                             "warning duplicate-row-heading Tables\\Two.txt 7 First/x/",
                             "warning duplicate-column-heading Tables\\Two.txt 11 Second//C",
                         }));
}

TEST_F(StructureChecksTest, AFolderWithoutLooseFilesHasNoProblemsOfItsOwn) {
    // Originals with every kind of problem: all of them are the game's.
    test::WriteZip(m_data / "More.mob",
                   {{"Broken.txt", Table("Open", "A|A", {"a|1", "a", "|2"}, false) + Table("Next", "B", {"b|2"})},
                    {"Keys.txt", Table("Keys", "Id|Cost", {"a|1|x", "b|2", "c|3"})}});
    EXPECT_EQ(Check(), Lines{});
    const Lines all = Check(true);
    EXPECT_FALSE(all.empty());
    for (const std::string& line : all) EXPECT_NE(line.find("(inherited)"), std::string::npos) << line;
}

}  // namespace
}  // namespace velquor
