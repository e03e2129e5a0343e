// How a loose copy differs from its original, as velquor-cli diff prints it
// (the command itself: tests/cli/overrides_command_test.cpp).

#include "core/gamedata/document_diff.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

const std::string kOriginal =
    "// ships\r\n"
    "TableStart\tShips\r\nColumnHeadingsStart\tCost\tSpeed\tCrew\r\nRowHeadingsStart\t\t\t\r\n"
    "Scout\t10\t5\t2\r\nFrigate\t25\t3\t40\r\nCruiser\t60\t2\t300\r\nTableEnd\t\t\t\r\n\t\t\t\r\n"
    "TableStart\tWeapons\r\nColumnHeadingsStart\tDamage\r\nLaser\t4\r\nTableEnd\r\n"
    "TableStart\tOld\r\nColumnHeadingsStart\tX\r\nTableEnd\r\n";

// Columns reordered, Crew gone and Shields new; a cell changed in two rows;
// Cruiser removed and Corvette added; Old removed and Caf\xE9 added.
const std::string kChanged =
    "// ships, as a mod has them\r\n"
    "TableStart\tShips\r\nColumnHeadingsStart\tSpeed\tCost\tShields\r\nRowHeadingsStart\t\t\t\r\n"
    "Frigate\t3\t26\t1\r\nScout\t6\t10\t0\r\nCorvette\t4\t15\t1\r\nTableEnd\t\t\t\r\n\t\t\t\r\n"
    "TableStart\tWeapons\r\nColumnHeadingsStart\tDamage\r\nLaser\t4\r\nTableEnd\r\n"
    "TableStart\tCaf\xE9\r\nColumnHeadingsStart\tX\r\nTableEnd\r\n";

TEST(DocumentDiff, TablesCellsRowsColumnsAndTables) {
    EXPECT_EQ(DiffDocuments(kOriginal, kChanged, "a", "b"),
              "column-\tShips\tCrew\n"
              "column+\tShips\tShields\n"
              "cell\tShips\tFrigate\tCost\t25\t26\n"
              "cell\tShips\tScout\tSpeed\t5\t6\n"
              "row+\tShips\tCorvette\n"
              "row-\tShips\tCruiser\n"
              "table+\tCaf\xC3\xA9\n"
              "table-\tOld\n");
    // The same tables with other text around them and other frame lines: no difference.
    const std::string sameTables =
        "TableStart\tShips\r\nColumnHeadingsStart\tCost\tSpeed\tCrew\r\n"
        "Scout\t10\t5\t2\r\nFrigate\t25\t3\t40\r\nCruiser\t60\t2\t300\r\nTableEnd\r\n"
        "TableStart\tWeapons\r\nColumnHeadingsStart\tDamage\r\nLaser\t4\r\nTableEnd\r\n"
        "TableStart\tOld\r\nColumnHeadingsStart\tX\r\nTableEnd\r\n";
    EXPECT_EQ(DiffDocuments(kOriginal, sameTables, "a", "b"), "");
}

TEST(DocumentDiff, TextsAsAUnifiedDiff) {
    // Blocks 7 lines apart get hunks of their own; 6 apart share one, as diff -u makes them.
    const std::string original = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";
    EXPECT_EQ(
        DiffDocuments(original, "1\r\nX\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\nY\r\n11\r\n12\r\n", "entry", "loose"),
        "--- entry\n+++ loose\n"
        "@@ -1,5 +1,5 @@\n 1\n-2\n+X\n 3\n 4\n 5\n"
        "@@ -7,6 +7,6 @@\n 7\n 8\n 9\n-10\n+Y\n 11\n 12\n");
    EXPECT_EQ(DiffDocuments(original, "1\r\nX\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\nY\r\n10\r\n11\r\n12", "entry", "loose"),
              "--- entry\n+++ loose\n"
              "@@ -1,12 +1,12 @@\n 1\n-2\n+X\n 3\n 4\n 5\n 6\n 7\n 8\n-9\n+Y\n 10\n 11\n-12\n+12\n"
              "\\ No newline at end of file\n");
    EXPECT_EQ(DiffDocuments(original, original, "entry", "loose"), "");
}

// What a question about a changed file says: cells in tables, changed lines in texts.
TEST(DocumentDiff, DifferencesAreCounted) {
    const DifferenceCount tables = CountDocumentDifferences(kOriginal, kChanged);
    EXPECT_TRUE(tables.tables);
    EXPECT_EQ(tables.cells, 2u);
    EXPECT_EQ(tables.other, 6u);
    struct Case {
        std::string original, changed;
        std::size_t lines;
    } cases[] = {
        {"1\r\n2\r\n3\r\n", "1\r\n2\r\n3\r\n", 0},
        {"1\r\n2\r\n3\r\n", "1\r\nX\r\n3", 2},          // a changed line, and the last without its line end
        {"a\r\n--x\r\n++y\r\nb\r\n", "a\r\nb\r\n", 2},  // removed lines that look like a diff's header
        {"a\r\n", "a\r\nb\r\nc\r\nd\r\n", 3},
    };
    for (const Case& c : cases) {
        const DifferenceCount count = CountDocumentDifferences(c.original, c.changed);
        EXPECT_FALSE(count.tables) << c.changed;
        EXPECT_EQ(count.lines, c.lines) << c.changed;
    }
}

TEST(DocumentDiff, TextsOfEitherEncodingShowAsTheProgramShowsThem) {
    // UTF-16 big-endian against the same words in the 8-bit code page: one line differs.
    const std::string utf16 = std::string("\xFE\xFF\0c\0a\0f\0\xE9\0\n\0x\0\n", 16);
    EXPECT_EQ(DiffDocuments(utf16, "caf\xE9\ny\n", "a", "b"), "--- a\n+++ b\n@@ -1,2 +1,2 @@\n caf\xC3\xA9\n-x\n+y\n");
    // One side a table document, the other not: compared as texts.
    EXPECT_EQ(DiffDocuments("TableStart\tT\r\nColumnHeadingsStart\r\nTableEnd\r\n", "TableStart\r\n", "a", "b"),
              "--- a\n+++ b\n@@ -1,3 +1 @@\n-TableStart\tT\n-ColumnHeadingsStart\n-TableEnd\n+TableStart\n");
    EXPECT_EQ(DiffDocuments("", "new\n", "a", "b"), "--- a\n+++ b\n@@ -0,0 +1 @@\n+new\n");
}

}  // namespace
}  // namespace velquor
