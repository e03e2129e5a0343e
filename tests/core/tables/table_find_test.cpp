// Find, the row filter and the display sort over a table.

#include "core/tables/table_find.h"
#include "core/tables/table_document.h"
#include "core/tables/text_search.h"

#include <gtest/gtest.h>

#include <tuple>

namespace velquor {
namespace {

std::unique_ptr<CTableDocument> Ships() {
    return CTableDocument::Read(DecodeText(
        "TableStart\tShips\r\nColumnHeadingsStart\tCost\tName\r\n"
        "Scout\t10\tswift\r\nFrigate\t9.5\tSCOUTING\r\nCruiser\t\tbig\r\nBattleship\t100\tbig\r\nTender\t-3\tx\r\n"
        "TableEnd\r\n"));
}

TEST(TableFind, RowsContainingLookAtEveryCellTheRowHeadingIncluded) {
    const auto document = Ships();
    struct Case {
        std::u16string text;
        bool matchCase;
        std::vector<std::size_t> rows;
    } cases[] = {
        {u"scout", false, {1, 2}},  // a row heading and a cell
        {u"scout", true, {}},          {u"Scout", true, {1}}, {u"big", false, {3, 4}},
        {u"", false, {1, 2, 3, 4, 5}}, {u"Cost", false, {}},  // the column headings are no row
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowsContaining(*document, 0, CTextMatcher(c.text, c.matchCase)), c.rows) << c.matchCase;
}

TEST(TableFind, DisplaySortNumbersThenTextsThenEmptyCells) {
    const auto document = Ships();
    struct Case {
        std::size_t column;
        bool descending;
        std::vector<std::size_t> rows;
    } cases[] = {
        {1, false, {5, 2, 1, 4, 3}},  // -3, 9.5, 10, 100, then the empty cell
        {1, true, {4, 1, 2, 5, 3}},   // the empty cell stays last
        {2, false, {3, 4, 2, 1, 5}},  // big, big (file order kept), SCOUTING, swift, x
        {0, false, {4, 3, 2, 1, 5}},  // by row heading
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> rows = {1, 2, 3, 4, 5};
        SortRows(*document, 0, c.column, c.descending, rows);
        EXPECT_EQ(rows, c.rows) << c.column << c.descending;
    }
    EXPECT_LT(CompareForSort(u"2", u"10", false), 0);
    EXPECT_GT(CompareForSort(u"1.5.2", u"10", false), 0);  // not a number: after the numbers
    EXPECT_EQ(CompareForSort(u"abc", u"ABC", true), 0);
}

TEST(TableFind, FindCellGoesOnFromTheCurrentCellAndWrapsRound) {
    const auto document = Ships();
    const std::vector<std::size_t> shown = {1, 2, 3, 4, 5};
    const CTextMatcher big(u"big", false);
    struct Case {
        std::optional<ShownCell> from;
        bool backward;
        std::optional<ShownCell> hit;
    } cases[] = {
        {std::nullopt, false, ShownCell{2, 2}},    {std::nullopt, true, ShownCell{3, 2}},
        {ShownCell{2, 2}, false, ShownCell{3, 2}}, {ShownCell{3, 2}, false, ShownCell{2, 2}},  // round past the end
        {ShownCell{2, 2}, true, ShownCell{3, 2}},                                              // round past the start
        {ShownCell{0, 0}, false, ShownCell{2, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(FindCell(*document, 0, shown, c.from, c.backward, big), c.hit);

    // The only hit is the cell searched from: found last.
    EXPECT_EQ(FindCell(*document, 0, shown, ShownCell{0, 2}, false, CTextMatcher(u"swift", false)), (ShownCell{0, 2}));
    // Row headings are searched; rows not shown are not.
    EXPECT_EQ(FindCell(*document, 0, shown, std::nullopt, false, CTextMatcher(u"tender", false)), (ShownCell{4, 0}));
    EXPECT_EQ(FindCell(*document, 0, {1, 2}, std::nullopt, false, big), std::nullopt);
    EXPECT_EQ(FindCell(*document, 0, shown, std::nullopt, false, CTextMatcher(u"none", false)), std::nullopt);
}

}  // namespace
}  // namespace velquor

namespace velquor {
namespace {

// UTF-16 text is searched as bytes: a match of the bytes that begins inside
// a unit is no match of the units.
// Replace all: row headings and cells of the rows given, column headings left alone.
TEST(TableFind, ReplaceInRowsChangesEveryCellHoldingTheText) {
    const auto document = Ships();
    const std::vector<CellChange> changes =
        ReplaceInRows(*document, 0, {1, 2, 3}, CTextMatcher(u"scout", false), u"Probe");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(std::tuple(changes[0].row, changes[0].column, changes[0].text),
              std::tuple(1u, 0u, std::u16string(u"Probe")));
    EXPECT_EQ(std::tuple(changes[1].row, changes[1].column, changes[1].text),
              std::tuple(2u, 2u, std::u16string(u"ProbeING")));
    EXPECT_TRUE(ReplaceInRows(*document, 0, {3, 4}, CTextMatcher(u"scout", false), u"x").empty());
    EXPECT_TRUE(ReplaceInRows(*document, 0, {1, 2}, CTextMatcher(u"Cost", false), u"x").empty());
    // Replacing a text by itself changes nothing.
    EXPECT_TRUE(ReplaceInRows(*document, 0, {3, 4}, CTextMatcher(u"big", true), u"big").empty());
}

TEST(TextSearch, UnitsAreFoundOnlyWhereTheyBegin) {
    const std::u16string text = u"\x4100\x0042\x4142x\x4142";
    const struct {
        std::u16string needle;
        std::size_t from, at;
    } cases[] = {
        {u"\x4142", 0, 2},
        {u"\x4142", 3, 4},
        {u"\x4142", 5, kNotFound},
        {u"\x0042\x4142", 0, 1},
        {u"x", 0, 3},
        {u"", 2, 2},
        {u"\x4100\x0042", 0, 0},
        {u"\x4142x\x4142x", 0, kNotFound},
        {u"\x4241", 0, kNotFound},  // its bytes stand across the first two units
    };
    for (const auto& c : cases) EXPECT_EQ(FindText<char16_t>(text, c.needle, c.from), c.at) << c.from;
}

}  // namespace
}  // namespace velquor
