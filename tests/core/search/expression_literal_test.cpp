// Expressions are run only on the cells and lines that hold their literal
// (the plain characters every match holds): that must never change what is
// found. Each pattern is searched in a table and in a text, 8-bit and UTF-16,
// and the hits compared with the expression run on every cell and line.

#include "core/search/document_search.h"
#include "core/search/search_pattern.h"
#include "core/text/text_codec.h"
#include "search_test_support.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

const std::vector<std::u16string> kCells = {
    u"Zorbulon", u"Zorbon",   u"abc",     u"ac",    u"abbc",    u"aab",    u"zz",    u"xzz", u"yz",
    u"x",        u"file.txt", u"filetxt", u"KS",    u"\u212As", u"colour", u"color", u"acd", u"bcd",
    u"a1bc",     u"ABC",      u"a.b",     u"aa]bc", u"(ab)",    u"a{2}",   u"x+y",   u"tab"};

// One table of every cell (each its own numbered row, under the heading "Value"), or
// one line each; in UTF-16 (little-endian) or in the code page where it has
// every character.
std::string Document(bool table, bool utf16) {
    std::u16string text = table ? u"TableStart\tCells\r\nColumnHeadingsStart\tValue\r\n" : u"";
    for (std::size_t i = 0; i < kCells.size(); ++i) {
        if (!utf16 && kCells[i] == u"\u212As") continue;
        const std::string number = std::to_string(i);  // a row heading no pattern matches
        text += table ? std::u16string(number.begin(), number.end()) + u"\t" + kCells[i] : kCells[i];
        text += u"\r\n";
    }
    if (table) text += u"TableEnd\r\n";
    if (utf16) return EncodeUtf16LittleEndian(text);
    std::string bytes;
    EXPECT_TRUE(EncodeCodePage(text, bytes));
    return bytes;
}

TEST(ExpressionLiteral, HitsAreThoseOfTheExpressionOnEveryCell) {
    const struct {
        const char* pattern;
        bool ignoreCase;
    } cases[] = {
        {"Zorb[a-z]+on", false}, {"ab?c", false},          {"a{2}b", false},    {"(x|y)zz", false},
        {"x|yz", false},         {"\\.txt$", false},       {"ks", true},        {"colou?r", false},
        {"[ab]cd", false},       {"a\\dbc", false},        {"(?i)abc", false},  {"\\Qa.b\\E", false},
        {"a[]]bc", true},        {"\\(ab\\)", false},      {"a\\{2}", false},   {"x\\+y", false},
        {"^ab+c$", true},        {"[[:alpha:]]bc", false}, {"a(?=b)bc", false}, {"t\\x61b", false},
    };
    for (const auto& c : cases) {
        CSearchPattern pattern;
        test::CompileOrFail(pattern, c.pattern, true, c.ignoreCase);
        for (const bool table : {true, false}) {
            for (const bool utf16 : {false, true}) {
                test::CRecordedHits hits;
                ASSERT_TRUE(SearchDocument("x.txt", Document(table, utf16), pattern, hits));
                std::vector<std::string> found;
                for (const std::string& hit : hits.hits) {
                    const std::size_t equals = hit.find(" = ");
                    found.push_back(hit.substr(equals + 3));
                }
                std::vector<std::string> wanted;
                for (const std::u16string& cell : kCells)
                    if ((utf16 || cell != u"\u212As") && pattern.Matches(cell)) wanted.push_back(Utf16ToUtf8(cell));
                EXPECT_EQ(found, wanted) << c.pattern << (table ? " in a table" : " in a text")
                                         << (utf16 ? ", UTF-16" : ", 8-bit");
            }
        }
    }
}

}  // namespace
}  // namespace velquor
