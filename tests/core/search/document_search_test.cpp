// The search of one document: which cells and lines match, with what
// headings and numbers, in 8-bit and UTF-16 files alike.

#include "core/search/document_search.h"
#include "core/search/search_pattern.h"
#include "core/text/text_codec.h"
#include "search_test_support.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

using Hits = std::vector<std::string>;

// A comment, a table whose rows are ragged, and a table with a row made of
// two lines (the cells before "RowHeadingsStart" wait for the next line).
const std::string kTables =
    "Scout ships: see below\r\n"
    "TableStart\tShips\t\t\r\n"
    "ColumnHeadingsStart\tCost\tName\r\n"
    "RowHeadingsStart\t\t\t\r\n"
    "Scout\t10\tScout Mk\xC9\r\n"
    "Frigate\t25\tfrigate, \"big\"\r\n"
    "Cruiser\r\n"
    "TableEnd\t\t\t\r\n"
    "\t\t\t\r\n"
    "TableStart\tMerged\r\n"
    "ColumnHeadingsStart\tA\tB\r\n"
    "Plate\tRowHeadingsStart\r\n"
    "Plate\t7\t70\r\n"
    "TableEnd\r\n";

// Builds a UTF-16 little-endian document by putting the FF FE byte order mark first and a zero
// high byte after each char, so only ASCII input comes back as the same text.
std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// Compiles the pattern, failing the test if it can't, and searches the bytes as one document under
// a fixed path. It expects a true result because the sink here never asks to stop, and returns
// each hit's description: "Table row,column row heading | column heading = cell" for tables, "line
// N = text" for texts.
Hits Search(const std::string& bytes, const std::string& pattern, bool regex, bool ignoreCase) {
    CSearchPattern compiled;
    test::CompileOrFail(compiled, pattern, regex, ignoreCase);
    test::CRecordedHits hits;
    EXPECT_TRUE(SearchDocument("C:\\G\\GameDataSets\\x.txt", bytes, compiled, hits));
    return hits.hits;
}

// Row 0 holds the column headings and column 0 the row headings. That is why "Cost" is found at
// 0,1 with an empty row heading, and the three-column rectangle gives the lone "Cruiser" row two
// empty cells at 3,1 and 3,2.
TEST(DocumentSearch, CellsOfTableDocuments) {
    struct Case {
        const char* name;
        std::string pattern;
        bool regex, ignoreCase;
        Hits hits;
    } cases[] = {
        {"a value in a row heading and inside a cell, not in the comment",
         "Scout",
         false,
         false,
         {"Ships 1,0 Scout |  = Scout", "Ships 1,2 Scout | Name = Scout Mk\xC3\x89"}},
        {"with regard to case", "scout", false, false, {}},
        {"ignoring case, the code page's letters too",
         "mk\xC3\xA9",
         false,
         true,
         {"Ships 1,2 Scout | Name = Scout Mk\xC3\x89"}},
        {"a column heading", "Cost", false, false, {"Ships 0,1  | Cost = Cost"}},
        {"commas and quotes are ordinary characters",
         ", \"big\"",
         false,
         false,
         {"Ships 2,2 Frigate | Name = frigate, \"big\""}},
        {"a match over a tab is in no cell", "10\tScout", false, false, {}},
        {"the table's name and marker words are not cells", "Ships", false, false, {}},
        {"a row made of two lines", "70", false, false, {"Merged 1,2 Plate | B = 70"}},
        {"expressions match whole cells",
         "^\\d+$",
         true,
         false,
         {"Ships 1,1 Scout | Cost = 10", "Ships 2,1 Frigate | Cost = 25", "Merged 1,1 Plate | A = 7",
          "Merged 1,2 Plate | B = 70"}},
        // Empty cells of the table's rectangle count; the corner cell is none.
        {"an expression matching empty cells",
         "^$",
         true,
         false,
         {"Ships 3,1 Cruiser | Cost = ", "Ships 3,2 Cruiser | Name = "}},
        {"an expression ignoring case",
         "^FRIG",
         true,
         true,
         {"Ships 2,0 Frigate |  = Frigate", "Ships 2,2 Frigate | Name = frigate, \"big\""}},
        {"a character the code page lacks is in no 8-bit file", "\xCE\xA9", false, false, {}},
    };
    // SCOPED_TRACE adds the case's name to any failure inside this loop, so a wrong case can be
    // told from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Search(kTables, c.pattern, c.regex, c.ignoreCase), c.hits);
    }
}

TEST(DocumentSearch, Utf16DocumentsAreSearchedAsTheyShow) {
    const std::string tables = Utf16Le("TableStart\tT\r\nColumnHeadingsStart\tCost\r\nScout\t10\r\nTableEnd\r\n");
    // Hits read the same as in an 8-bit document: the table, row and column numbers, the headings
    // and the cell.
    EXPECT_EQ(Search(tables, "10", false, false), (Hits{"T 1,1 Scout | Cost = 10"}));
    EXPECT_EQ(Search(tables, "SCOUT", false, true), (Hits{"T 1,0 Scout |  = Scout"}));
    // A paragraph separator ends a line in the text view, a line separator does not.
    std::string text = "\xFF\xFE";
    // Splits each code unit into its low byte and then its high byte, matching the FF FE mark.
    // Unlike Utf16Le, this keeps the two separators, which need a non-zero high byte.
    for (char16_t c : std::u16string(u"one\u2029two\u2028too\r\nthree")) {
        text += char(c & 0xFF);
        text += char(c >> 8);
    }
    EXPECT_EQ(Search(text, "t", false, false), (Hits{"line 2 = two\xE2\x80\xA8too", "line 3 = three"}));
}

TEST(DocumentSearch, LinesAreCountedAsTheTextViewCountsThem) {
    const std::string text = "one\r\ntwo\rthree\n\nfour\r\r\nfive\n";
    struct Case {
        std::string pattern;
        bool regex, ignoreCase;
        Hits hits;
    } cases[] = {
        {"t", false, false, {"line 2 = two", "line 3 = three"}},
        {"F", false, true, {"line 5 = four", "line 7 = five"}},
        {"^$", true, false, {"line 4 = ", "line 6 = ", "line 8 = "}},
        {"o\r", false, false, {}},  // a match over a line end is on no line
        {"e$", true, false, {"line 1 = one", "line 3 = three", "line 7 = five"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Search(text, c.pattern, c.regex, c.ignoreCase), c.hits);
    }
}

TEST(DocumentSearch, HitsTellWhereTheirMatchStands) {
    // The first match in the cell or line as it shows, whichever way it was
    // found: by the 8-bit bytes, by an expression's literal, or by characters.
    const std::string text = "Cost of a scout: 10\r\nScout \xC9lite Scout\r\n";
    struct Case {
        std::string pattern;
        bool regex, ignoreCase;
        std::vector<std::string> matches;  // each hit's match, in brackets
    } cases[] = {
        {"Scout", false, false, {"[Scout] \xC3\x89lite Scout"}},
        {"SCOUT", false, true, {"Cost of a [scout]: 10", "[Scout] \xC3\x89lite Scout"}},
        {"\xC3\x89li", false, false, {"Scout [\xC3\x89li]te Scout"}},
        {"sc(ou)t: \\d+", true, false, {"Cost of a [scout: 10]"}},
        {"\\bS\\w+$", true, false, {"Scout \xC3\x89lite [Scout]"}},
        {"^$", true, false, {"[]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        CSearchPattern compiled;
        test::CompileOrFail(compiled, c.pattern, c.regex, c.ignoreCase);
        test::CRecordedHits hits;
        ASSERT_TRUE(SearchDocument("x.txt", text, compiled, hits));
        std::vector<std::string> matches;
        for (const SearchHit& hit : hits.found) {
            std::u16string shown = hit.text;
            // The closing bracket goes in first, so the opening bracket's insert at matchBegin
            // doesn't move the place where the match ends.
            shown.insert(hit.matchBegin + hit.matchLength, u"]");
            shown.insert(hit.matchBegin, u"[");
            matches.push_back(Utf16ToUtf8(shown));
        }
        EXPECT_EQ(matches, c.matches);
    }
}

TEST(DocumentSearch, PatternsThatCannotBeSearched) {
    CSearchPattern pattern;
    std::string error;
    EXPECT_FALSE(pattern.Compile({u"", false, false}, error));
    EXPECT_EQ(error, "there is nothing to search for");
    EXPECT_FALSE(pattern.Compile({u"Cost(", true, false}, error));
    // "Cost(" has five characters, and its unclosed group is reported at character 6, one past its
    // end.
    EXPECT_NE(error.find("at character 6"), std::string::npos) << error;

    // Runaway backtracking gives up on the cell instead of running on.
    test::CompileOrFail(pattern, "^(a+)+$", true);
    test::CRecordedHits hits;
    const std::string cell(40, 'a');
    EXPECT_TRUE(SearchDocument("x.txt", cell + "b\r\n" + cell + "\r\n", pattern, hits));
    EXPECT_EQ(hits.hits, (Hits{"line 2 = " + cell}));
    EXPECT_EQ(pattern.GaveUp(), 1u);
}

TEST(DocumentSearch, StopsWhenTheSinkSaysSo) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
    CSearchPattern pattern;
    test::CompileOrFail(pattern, "line", false, false);
    test::CRecordedHits first;
    first.stopAfterHits = 1;
    // A false result means the sink stopped the search; one recorded hit shows no line was
    // searched after the sink refused.
    EXPECT_FALSE(SearchDocument("x.txt", text, pattern, first));
    EXPECT_EQ(first.hits.size(), 1u);

    // Asked every few thousand lines, even while nothing matches.
    test::CompileOrFail(pattern, "^nothing$", true, false);
    test::CRecordedHits stopped;
    stopped.stopAfterChecks = 2;
    // With no line matching, every check comes from the periodic asking alone. Twenty thousand
    // lines give at least two such asks, and the search stops at the second.
    EXPECT_FALSE(SearchDocument("x.txt", text, pattern, stopped));
    EXPECT_EQ(stopped.checks, 2u);
}

}  // namespace
}  // namespace velquor
