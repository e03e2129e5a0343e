// Lines as the text view counts them, in 8-bit text and in UTF-16 alike.

#include "core/text/text_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace velquor {
namespace {

TEST(TextLines, EveryLineEndCountsOnceInEitherWidth) {
    const struct {
        std::string text;
        std::size_t lines;
    } cases[] = {
        {"", 1},       {"a", 1},        {"a\r\nb", 2}, {"a\rb\nc", 3}, {"a\r\r\nb", 3},
        {"a\n\rb", 3}, {"\r\n\r\n", 3}, {"a\r", 2},    {"\n", 2},      {"x\ty\r\nz\r\n", 3},
    };
    for (const auto& c : cases) {
        const CLineNumbers bytes{std::string_view(c.text)};
        const CLineNumbers units{std::u16string_view(std::u16string(c.text.begin(), c.text.end()))};
        EXPECT_EQ(bytes.Count(), c.lines) << c.text;
        EXPECT_EQ(units.Count(), c.lines) << c.text;
        for (std::size_t at = 0; at <= c.text.size(); ++at)
            EXPECT_EQ(bytes.LineOf(at), units.LineOf(at)) << testing::PrintToString(c.text) << " at " << at;
    }
    // UTF-16 text also ends lines at U+2029.
    EXPECT_EQ(CLineNumbers(std::u16string_view(u"a\u2029b")).Count(), 2u);
}

}  // namespace
}  // namespace velquor
