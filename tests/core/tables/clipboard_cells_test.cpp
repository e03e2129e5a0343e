// Cells on the clipboard as spreadsheet programs write and read them.

#include "core/tables/clipboard_cells.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// Cells are joined by tabs and every row ends in CR LF, even after an empty last cell. A cell
// holding a tab, quote, CR or LF is quoted with its inner quotes doubled, and no rows give empty
// text.
TEST(ClipboardCells, WrittenWithTabsAndCrLfQuotedWhereNeeded) {
    EXPECT_EQ(FormatClipboardCells({{u"a", u""}, {u"b", u"c"}}), u"a\t\r\nb\tc\r\n");
    EXPECT_EQ(FormatClipboardCells({{u"x\ty", u"say \"hi\"", u"line\nend", u"\r"}}),
              u"\"x\ty\"\t\"say \"\"hi\"\"\"\t\"line\nend\"\t\"\r\"\r\n");
    EXPECT_EQ(FormatClipboardCells({}), u"");
}

// Reading is lenient. A quote opens a quoted cell only at the cell's start, text after a closing
// quote is kept, and an unclosed quote stays as text while the tab still splits. Empty text gives
// no rows, but a lone CR LF gives one empty cell.
TEST(ClipboardCells, ReadAsSpreadsheetProgramsWriteThem) {
    struct Case {
        const char* name;
        std::u16string text;
        CellBlock cells;
    } cases[] = {
        {"rows with CR LF", u"a\tb\r\nc\td\r\n", {{u"a", u"b"}, {u"c", u"d"}}},
        {"LF and no last line end", u"a\tb\nc", {{u"a", u"b"}, {u"c"}}},
        {"lone CR", u"a\rb\r", {{u"a"}, {u"b"}}},
        {"empty cells", u"\t\r\na\t\t\r\n", {{u"", u""}, {u"a", u"", u""}}},
        {"one empty cell", u"\r\n", {{u""}}},
        {"nothing", u"", {}},
        {"quoted tab and line ends", u"\"x\ty\"\t\"1\r\n2\"\r\nz", {{u"x\ty", u"1\r\n2"}, {u"z"}}},
        {"doubled quotes", u"\"say \"\"hi\"\"\"", {{u"say \"hi\""}}},
        {"text after a closing quote", u"\"a\"b\tc", {{u"ab", u"c"}}},
        {"quote inside a cell", u"5\"\t6", {{u"5\"", u"6"}}},
        {"unclosed quote", u"\"abc\tdef", {{u"\"abc", u"def"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseClipboardCells(c.text), c.cells) << c.name;
}

// Every value written comes back unchanged, including tabs, quotes, lone CR and LF, and non-Latin
// letters.
TEST(ClipboardCells, WhatIsWrittenReadsBack) {
    const CellBlock cells = {{u"plain", u"", u"tab\there"}, {u"\"quoted\"", u"cr\rlf\n", u"\u0141\u00f3d\u017a"}};
    EXPECT_EQ(ParseClipboardCells(FormatClipboardCells(cells)), cells);
}

}  // namespace
}  // namespace velquor
