// Which tables, rows and columns of a changed copy pair with the original's.

#include "core/tables/table_comparison.h"
#include "core/tables/table_document.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

std::unique_ptr<CTableDocument> Read(const std::string& text) { return CTableDocument::Read(DecodeText(text)); }

// kUnpaired, shortened for the expected vectors.
constexpr std::size_t U = kUnpaired;

// Tables pair by name in order of use. originalOf is indexed by the copy's table, so {1,0,U,2,U}
// pairs B with original 1, the first A with 0 and the second A with 2. The third A, like New, has
// no partner, and Gone, original 3, is left only in the original.
TEST(TableComparison, TablesPairByNameTheNthUseWithTheNth) {
    const auto original = Read(
        "TableStart\tA\r\nColumnHeadingsStart\r\nTableEnd\r\nTableStart\tB\r\nColumnHeadingsStart\r\nTableEnd\r\n"
        "TableStart\tA\r\nColumnHeadingsStart\r\nTableEnd\r\nTableStart\tGone\r\nColumnHeadingsStart\r\nTableEnd\r\n");
    const auto changed = Read(
        "TableStart\tB\r\nColumnHeadingsStart\r\nTableEnd\r\nTableStart\tA\r\nColumnHeadingsStart\r\nTableEnd\r\n"
        "TableStart\tNew\r\nColumnHeadingsStart\r\nTableEnd\r\nTableStart\tA\r\nColumnHeadingsStart\r\nTableEnd\r\n"
        "TableStart\tA\r\nColumnHeadingsStart\r\nTableEnd\r\n");
    const TablePairing pairing = PairTables(*original, *changed);
    EXPECT_EQ(pairing.originalOf, (std::vector<std::size_t>{1, 0, U, 2, U}));
    EXPECT_EQ(pairing.onlyInOriginal, (std::vector<std::size_t>{3}));
}

TEST(TableComparison, ColumnsByHeadingRowsByRowHeading) {
    // Columns reordered and one swapped for another; a row removed, one added,
    // and a row heading used twice.
    const auto original = Read(
        "TableStart\tT\r\nColumnHeadingsStart\tCost\tSpeed\tOld\r\n"
        "Scout\t10\t5\to\r\nFrigate\t25\t3\to\r\nDup\t1\t1\to\r\nDup\t2\t2\to\r\nGone\t0\t0\to\r\nTableEnd\r\n");
    const auto changed = Read(
        "TableStart\tT\r\nColumnHeadingsStart\tSpeed\tCost\tNew\r\n"
        "Frigate\t3\t26\tn\r\nScout\t5\t10\tn\r\nDup\t1\t1\tn\r\nAdded\t1\t1\tn\r\nDup\t2\t9\tn\r\nTableEnd\r\n");
    const TableCorrespondence match = MatchTable(*original, 0, *changed, 0);
    // Column 0, the row-heading column, pairs with 0. Speed and Cost pair across the swap, New has
    // no partner, and Old is left over in the original.
    EXPECT_EQ(match.originalColumnOf, (std::vector<std::size_t>{0, 2, 1, U}));
    EXPECT_EQ(match.columnsOnlyInOriginal, (std::vector<std::size_t>{3}));
    // The repeated Dup pairs by order of use: the copy's first Dup with original row 3, its second
    // with row 4. Added has no partner, and Gone, original row 5, is left over.
    EXPECT_EQ(match.originalRowOf, (std::vector<std::size_t>{0, 2, 1, 3, U, 4}));
    EXPECT_EQ(match.rowsOnlyInOriginal, (std::vector<std::size_t>{5}));

    struct Case {
        std::size_t row, column;
        CellComparison state;
        std::u16string original;
    } cases[] = {
        {1, 1, CellComparison::Same, u"3"},     {1, 2, CellComparison::Differs, u"25"},
        {2, 2, CellComparison::Same, u"10"},    {5, 2, CellComparison::Differs, u"2"},
        {4, 1, CellComparison::Added, u""},     {1, 3, CellComparison::Added, u""},
        {0, 1, CellComparison::Same, u"Speed"}, {1, 0, CellComparison::Same, u"Frigate"},
    };
    // Cells are given by the copy's row and column. Cells in an added row or column count as
    // Added, and OriginalCell gives them empty text. Cell (5,2), the second Dup's Cost, differs
    // with 9 against 2, while the headings in row 0 and column 0 compare the same.
    for (const Case& c : cases) {
        EXPECT_EQ(CompareCell(match, *original, *changed, c.row, c.column), c.state) << c.row << "," << c.column;
        EXPECT_EQ(OriginalCell(match, *original, c.row, c.column), c.original);
    }
    // Every row has a cell in the added column, so every row differs.
    EXPECT_TRUE(RowDiffers(match, *original, *changed, 3));
    // The heading row does not count as differing, even though New replaced Old.
    EXPECT_FALSE(RowDiffers(match, *original, *changed, 0));
}

// A removed column makes a row differ only if that row's cell in it held text. A changed cell or
// an added row makes it differ.
TEST(TableComparison, RowsThatDiffer) {
    const auto original = Read("TableStart\tT\r\nColumnHeadingsStart\tA\tB\r\nr1\t1\t\r\nr2\t2\t\r\nTableEnd\r\n");
    const auto changed = Read("TableStart\tT\r\nColumnHeadingsStart\tA\r\nr1\t1\r\nr2\t3\r\nr3\t\r\nTableEnd\r\n");
    const TableCorrespondence match = MatchTable(*original, 0, *changed, 0);
    EXPECT_FALSE(RowDiffers(match, *original, *changed, 1));  // column B gone, but it was empty
    EXPECT_TRUE(RowDiffers(match, *original, *changed, 2));
    EXPECT_TRUE(RowDiffers(match, *original, *changed, 3));  // added
}

TEST(TableComparison, UnpairedRowsPlacedBeforeTheNextPairedOne) {
    // Original rows 1..6; 2, 3 and 6 have no partner; the changed rows are 1 -> 4, 2 -> 1, 3 -> 5.
    const std::vector<std::size_t> originalOf = {0, 4, 1, 5};
    // Entry i lists the original rows to show just before the copy's row i, and the last entry
    // lists those after every row. The second argument is the original's row count, heading
    // included. Rows 2 and 3 come after paired original 1 and before original 4, which is copy row
    // 1, so they go to index 1. Row 6 follows every paired row and goes to the end, index 4.
    const std::vector<std::vector<std::size_t>> placed = PlaceUnpaired(originalOf, 7);
    const std::vector<std::vector<std::size_t>> expected = {{}, {2, 3}, {}, {}, {6}};
    EXPECT_EQ(placed, expected);
}

}  // namespace
}  // namespace velquor
