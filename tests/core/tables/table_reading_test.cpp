/*
 * Tests how table documents are read: ScanTables finds each table's span and name, and
 * CTableDocument::Read turns a table's lines into rows and cells. The helpers Join, Open, Narrow
 * and Grids build a document from lines and turn its tables back into string grids, so each case
 * compares plain text. The scan cases check which "TableStart"/"TableEnd" pairs count as tables
 * and what name each gets. The read cases wrap their lines in one table and read them twice, once
 * with CR LF line ends and once with LF alone.
 */
#include "core/tables/table_document.h"
#include "core/tables/table_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velquor {
namespace {

using Grid = std::vector<std::vector<std::string>>;

// Every line gets lineEnd after it, the last one too, so the joined text always ends with a line
// end.
std::string Join(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
    std::string out;
    for (const std::string& line : lines) out += line + lineEnd;
    return out;
}

// Each UTF-16 unit becomes one char, so only units that fit in a char come out unchanged; the test
// texts keep to those.
std::string Narrow(const std::u16string& units) {
    std::string out;
    for (char16_t u : units) out += static_cast<char>(u);
    return out;
}

// The tables of a document as the grids show them.
std::vector<Grid> Grids(const CTableDocument& document) {
    std::vector<Grid> grids;
    for (std::size_t t = 0; t < document.TableCount(); ++t) {
        // Every row gets the table's ColumnCount cells, so a short row shows as empty strings
        // instead of a shorter vector.
        Grid grid(document.RowCount(t), std::vector<std::string>(document.ColumnCount(t)));
        for (std::size_t r = 0; r < grid.size(); ++r)
            for (std::size_t c = 0; c < grid[r].size(); ++c) grid[r][c] = Narrow(document.Cell(t, r, c));
        grids.push_back(grid);
    }
    return grids;
}

std::unique_ptr<CTableDocument> Open(const std::string& text) {
    // Only the bytes are set, and the encoding keeps its default, so the text is read as 8-bit.
    TextContent content;
    content.bytes = text;
    return CTableDocument::Read(content);
}

// ---- The scan: which tables a document has and their names.

struct ScanCase {
    const char* name;
    std::string document;
    std::vector<std::string> names;
};

class TableScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(TableScanTest, FindsTheNamedTables) {
    const std::string& document = GetParam().document;
    std::vector<std::string> names;
    // The line end the scan splits on is the one DocumentLineEnd picks for the whole document,
    // which is why the LF-only case finds its table.
    for (const auto& span : ScanTables<char>(document, DocumentLineEnd<char>(document))) names.push_back(span.name);
    EXPECT_EQ(names, GetParam().names);
}

// From the cases: a name runs from the tab after "TableStart" to the next tab, CR or line end,
// keeps its spaces and may be empty. A "TableStart" without a tab, without a line end after the
// name, or without a later "TableEnd" gives no table. Tables come in file order, duplicate names
// stay separate tables, and a "TableEnd" before any table is ignored.
INSTANTIATE_TEST_SUITE_P(
    Scan, TableScanTest,
    ::testing::Values(ScanCase{"NameToLineEnd", "TableStart\tShips\r\nColumnHeadingsStart\r\nTableEnd\r\n", {"Ships"}},
                      ScanCase{"NameToTab", "TableStart\tShips\t\t\r\nTableEnd", {"Ships"}},
                      ScanCase{"NameKeepsSpaces", "TableStart\t Ship names \r\nTableEnd", {" Ship names "}},
                      ScanCase{"EmptyName", "TableStart\t\t\r\nTableEnd", {""}},
                      ScanCase{"NoTabAfterTableStart", "TableStart\r\nTableEnd\r\n", {}},
                      ScanCase{"NoLineEndAfterTheTab", "TableStart\tShips TableEnd", {}},
                      ScanCase{"NoTableEnd", "TableStart\tShips\r\nColumnHeadingsStart\r\n", {}},
                      ScanCase{"FileOrder", "TableStart\tB\r\nTableEnd\r\nTableStart\tA\r\nTableEnd\r\n", {"B", "A"}},
                      ScanCase{"DuplicateNamesAreTwoTables",
                               "TableStart\tA\r\nTableEnd\r\nTableStart\tA\r\nTableEnd\r\n",
                               {"A", "A"}},
                      ScanCase{"StrayTableEndBeforeTheFirstTable", "TableEnd\r\nTableStart\tA\r\nTableEnd\r\n", {"A"}},
                      ScanCase{"LfOnlyDocument", "TableStart\tShips\nColumnHeadingsStart\nTableEnd\n", {"Ships"}},
                      ScanCase{"LoneCrEndsAName", "TableStart\tShips\rX\r\nTableEnd", {"Ships"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Rows and cells of one table.

struct ReadCase {
    const char* name;
    std::vector<std::string> lines;  // between the "TableStart" line and the "TableEnd" line
    // The expected grid: row 0 is the column headings and column 0 holds the row headings, with ""
    // in the corner cell.
    Grid cells;
};

class TableReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TableReadTest, ReadsRowsAndCells) {
    // The trailing tabs on the "TableStart" and "TableEnd" lines show that extra tabs there change
    // neither the name nor the rows.
    std::vector<std::string> lines = {"TableStart\tT\t\t"};
    lines.insert(lines.end(), GetParam().lines.begin(), GetParam().lines.end());
    lines.push_back("TableEnd\t\t");
    // A case must read the same with either line end, so no case can depend on CR LF.
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        const auto document = Open(Join(lines, lineEnd));
        ASSERT_EQ(document->TableCount(), 1u);
        EXPECT_EQ(Grids(*document).front(), GetParam().cells) << "line end " << (lineEnd.size() == 2 ? "CR LF" : "LF");
    }
}

// From the cases: "ColumnHeadingsStart" takes the corner cell, and "RowHeadingsStart" lines add no
// row. Trailing empty cells add no column, and the width is set by the rightmost non-empty cell in
// any row. An empty line is an empty row. On a line, the cells before "RowHeadingsStart" are kept,
// and the next line writes over them from its first cell; "x" over "a\tb" gives {"x", "b", ""}. A
// table with no lines has no rows at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, TableReadTest,
    ::testing::Values(
        ReadCase{"WorkedExample",
                 {"ColumnHeadingsStart\tCost\tSpeed\t", "RowHeadingsStart\t\t\t", "Scout\t10\t5\t", "Frigate\t25\t3\t"},
                 {{"", "Cost", "Speed"}, {"Scout", "10", "5"}, {"Frigate", "25", "3"}}},
        ReadCase{"EmptyCellBetweenTabs", {"ColumnHeadingsStart", "a\t\tb"}, {{"", "", ""}, {"a", "", "b"}}},
        ReadCase{"TrailingTabsAddNoColumn",
                 {"ColumnHeadingsStart\tH", "a\tb\t", "c\t\t\t\t"},
                 {{"", "H"}, {"a", "b"}, {"c", ""}}},
        ReadCase{"LeadingTabIsAnEmptyRowHeading", {"ColumnHeadingsStart\tH", "\tx"}, {{"", "H"}, {"", "x"}}},
        ReadCase{"LineWithoutTabsIsARowHeading", {"ColumnHeadingsStart\tH", "Scout"}, {{"", "H"}, {"Scout", ""}}},
        ReadCase{"EmptyLineIsAnEmptyRow",
                 {"ColumnHeadingsStart\tH", "a\t1", "", "b\t2"},
                 {{"", "H"}, {"a", "1"}, {"", ""}, {"b", "2"}}},
        ReadCase{"RowHeadingsStartBetweenRows",
                 {"ColumnHeadingsStart\tH", "a\t1", "RowHeadingsStart\t\t", "b\t2"},
                 {{"", "H"}, {"a", "1"}, {"b", "2"}}},
        ReadCase{"RowHeadingsStartBeforeTheHeadings",
                 {"RowHeadingsStart", "ColumnHeadingsStart\tH", "a\t1"},
                 {{"", "H"}, {"a", "1"}}},
        ReadCase{"CellsBeforeRowHeadingsStartStayUnderTheNextLine",
                 {"ColumnHeadingsStart\tH\tI", "a\tb\tRowHeadingsStart\tz", "x"},
                 {{"", "H", "I"}, {"x", "b", ""}}},
        ReadCase{"RaggedRowsTakeTheWidestNonEmptyCell",
                 {"ColumnHeadingsStart\tH", "a\t1", "b\t\t\t\t\tfar", "c\t\t\t\t\t\t\t"},
                 {{"", "H", "", "", "", ""},
                  {"a", "1", "", "", "", ""},
                  {"b", "", "", "", "", "far"},
                  {"c", "", "", "", "", ""}}},
        ReadCase{"HeadingAfterAnEmptyHeading", {"ColumnHeadingsStart\t\tH"}, {{"", "", "H"}}},
        ReadCase{"ShortLastRowIsRead", {"ColumnHeadingsStart\tH", "a\t1", "x"}, {{"", "H"}, {"a", "1"}, {"x", ""}}},
        ReadCase{"EmptyLastRowIsRead", {"ColumnHeadingsStart\tH", "a\t1", ""}, {{"", "H"}, {"a", "1"}, {"", ""}}},
        ReadCase{"NoRows", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// In a CR LF document only CR LF ends a line, so the lone LF and CR stay inside the cell
// "x\ny\rz".
TEST(TableRead, LoneCrAndLfInsideACrLfDocumentAreCellText) {
    const auto document = Open("TableStart\tT\r\nColumnHeadingsStart\tH\r\na\tx\ny\rz\r\nTableEnd\r\n");
    EXPECT_EQ(Narrow(document->Cell(0, 1, 1)), "x\ny\rz");
}

// A "TableEnd" cell ends the table at its line, so the whole line "b\tTableEnd" is dropped along
// with its row heading.
TEST(TableRead, TableEndInsideACellLineEndsTheRowsBeforeThatLine) {
    const auto document = Open("TableStart\tT\r\nColumnHeadingsStart\tH\r\na\t1\r\nb\tTableEnd\r\n");
    EXPECT_EQ(Grids(*document).front(), (Grid{{"", "H"}, {"a", "1"}}));
}

TEST(TableRead, UnicodeDocumentKeepsItsCharacters) {
    TextContent content;
    content.encoding = TextEncoding::Utf16LittleEndian;
    content.units = u"TableStart\t\u0141\r\nColumnHeadingsStart\t\u20AC\r\nx\t@y\r\nTableEnd";
    content.units[content.units.find(u'@')] = u'\0';
    const auto document = CTableDocument::Read(content);
    ASSERT_EQ(document->TableCount(), 1u);
    EXPECT_EQ(document->Name(0), u"\u0141");
    EXPECT_EQ(document->Cell(0, 0, 1), u"\u20AC");
    // The length 2 is needed to compare a string whose first unit is NUL; the reader keeps that
    // unit as cell text.
    EXPECT_EQ(document->Cell(0, 1, 1), std::u16string(u"\0y", 2));
}

}  // namespace
}  // namespace velquor
