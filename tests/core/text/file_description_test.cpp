/*
 * Checks DescribeTextFile's summary of a file's encoding and first line end, and HexDump's rows of
 * sixteen bytes with an ASCII column, cut off at a byte limit.
 */
#include "core/text/file_description.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(FileDescription, EncodingAndFirstLineEnd) {
    struct Case {
        std::string bytes;
        const char* description;
    } cases[] = {
        {"a\r\nb\n", "8-bit, CR LF"},
        {"a\nb\r\n", "8-bit, LF"},
        {"a\rb", "8-bit, CR"},
        {"", "8-bit, no line ends"},
        {std::string("\xFF\xFE"
                     "a\0\n\0",
                     6),
         "UTF-16 little-endian, LF"},
        {std::string("\xFE\xFF\0a\0\r\0\n", 8), "UTF-16 big-endian, CR LF"},
        {std::string("\xFE\xFF\0a", 4), "UTF-16 big-endian, no line ends"},
    };
    // "a\nb\r\n" reads as LF because only the first line end counts, and an empty file reports no
    // line ends.
    for (const Case& c : cases) EXPECT_EQ(DescribeTextFile(c.bytes), c.description);
}

TEST(FileDescription, HexDump) {
    // 19 bytes in all: five header bytes, the last two of which do not print, then fourteen 'a'.
    const std::string bytes = std::string("SHP\x01\xff", 5) + std::string(14, 'a');
    // With a limit of 100 all 19 bytes show: 16 on the first row in two groups of eight, 3 on the
    // second, whose hex column is padded so its ASCII column lines up; bytes that do not print
    // show as '.'.
    EXPECT_EQ(HexDump(bytes, 100),
              "00000000  53 48 50 01 ff 61 61 61  61 61 61 61 61 61 61 61  |SHP..aaaaaaaaaaa|\n"
              "00000010  61 61 61                                          |aaa|\n");
    // With a limit of 4, four bytes show and a trailer counts the other 15 (19 - 4).
    EXPECT_EQ(HexDump(bytes, 4),
              "00000000  53 48 50 01                                       |SHP.|\n"
              "... 15 more bytes not shown\n");
    EXPECT_EQ(HexDump("", 10), "");
}

}  // namespace
}  // namespace velquor
