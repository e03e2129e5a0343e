/*
 * Tests the text codec. DecodeText sorts a file into 8-bit bytes or UTF-16 units by its byte order
 * mark, and EncodeAsRead must give back the file exactly, even an odd trailing byte that is not
 * part of any unit. Further tests cover encoding to the code page with the first character that
 * does not fit, UTF-16 to UTF-8 with lone surrogates replaced, UTF-8 to UTF-16 with the offset of
 * the first bad sequence, and reading a file from disk with its error reporting.
 */
#include "core/text/text_codec.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// Each int becomes one byte through static_cast<char>, so 255 gives the byte 0xFF.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// The cases fill bytes only for 8-bit content and units only for UTF-16; the other field stays
// empty.
struct DecodeCase {
    const char* name;
    std::string file;
    TextEncoding encoding;
    std::string bytes;      // expected 8-bit text
    std::u16string units;   // expected UTF-16 text
    std::string writtenLe;  // UTF-16: what writing it little-endian gives
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ReadsAndWritesBack) {
    const DecodeCase& c = GetParam();
    const TextContent content = DecodeText(c.file);
    EXPECT_EQ(content.encoding, c.encoding);
    EXPECT_EQ(content.bytes, c.bytes);
    EXPECT_EQ(content.units, c.units);
    // Whatever was read writes back as it was.
    EXPECT_EQ(EncodeAsRead(content), c.file);
    // writtenLe applies only to UTF-16 content; it is written from the units alone.
    if (content.WasUtf16()) {
        EXPECT_EQ(EncodeUtf16LittleEndian(content.units), c.writtenLe);
    }
}

// After the mark, each pair of 'x' bytes (0x78 0x78) is one unit, so 1500 bytes decode as 750
// units of U+7878.
const std::string k1500(1500, 'x');

INSTANTIATE_TEST_SUITE_P(
    Codec, DecodeTest,
    ::testing::Values(
        DecodeCase{"EmptyFile", "", TextEncoding::EightBit, "", u"", ""},
        DecodeCase{"OneByte", "A", TextEncoding::EightBit, "A", u"", ""},
        DecodeCase{"OnlyTheMark", Bytes({255, 254}), TextEncoding::Utf16LittleEndian, "", u"", Bytes({255, 254})},
        DecodeCase{"BigEndianWrittenLittle", Bytes({254, 255, 0, 65, 0, 66}), TextEncoding::Utf16BigEndian, "", u"AB",
                   Bytes({255, 254, 65, 0, 66, 0})},
        DecodeCase{"ZeroPairAfterMarkKept", Bytes({255, 254, 0, 0, 65, 0}), TextEncoding::Utf16LittleEndian, "",
                   std::u16string(u"\0A", 2), Bytes({255, 254, 0, 0, 65, 0})},
        DecodeCase{"ZeroInsideKept", Bytes({255, 254, 65, 0, 0, 0, 66, 0}), TextEncoding::Utf16LittleEndian, "",
                   std::u16string(u"A\0B", 3), Bytes({255, 254, 65, 0, 0, 0, 66, 0})},
        DecodeCase{"OddLastByte", Bytes({255, 254, 65, 0, 66}), TextEncoding::Utf16LittleEndian, "", u"A",
                   Bytes({255, 254, 65, 0})},
        DecodeCase{"WideCharacterKept", Bytes({255, 254, 0x41, 0x01}), TextEncoding::Utf16LittleEndian, "", u"\u0141",
                   Bytes({255, 254, 0x41, 0x01})},
        DecodeCase{"SurrogatePairKept", Bytes({255, 254, 0x3D, 0xD8, 0x00, 0xDE}), TextEncoding::Utf16LittleEndian, "",
                   u"\U0001F600", Bytes({255, 254, 0x3D, 0xD8, 0x00, 0xDE})},
        DecodeCase{"LongUtf16", Bytes({255, 254}) + k1500, TextEncoding::Utf16LittleEndian, "",
                   std::u16string(750, u'\u7878'), Bytes({255, 254}) + k1500},
        DecodeCase{"TwoFFIsEightBit", Bytes({255, 255, 65}), TextEncoding::EightBit, Bytes({255, 255, 65}), u"", ""},
        DecodeCase{"TwoFEIsEightBit", Bytes({254, 254}), TextEncoding::EightBit, Bytes({254, 254}), u"", ""},
        DecodeCase{"EightBitZeroAndHighBytesKept", Bytes({'a', 0, 0x85, 'b'}), TextEncoding::EightBit,
                   Bytes({'a', 0, 0x85, 'b'}), u"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Per these cases, U+20AC becomes 0x80, U+00A0 0xA0 and U+0081 0x81; U+0141 has no byte, so
// encoding fails and names it.
TEST(CodePageEncoding, StoresWhatTheCodePageHoldsAndNamesWhatItLacks) {
    std::string bytes;
    EXPECT_TRUE(EncodeCodePage(u"\u20AC\u00A0\u0081z", bytes));
    EXPECT_EQ(bytes, Bytes({0x80, 0xA0, 0x81, 'z'}));
    char16_t unfit = 0;
    EXPECT_FALSE(EncodeCodePage(u"ab\u0141c", bytes, &unfit));
    EXPECT_EQ(unfit, u'\u0141');
    // U+0080 is not the byte 0x80, which shows as the euro sign.
    EXPECT_FALSE(EncodeCodePage(u"\u0080", bytes));
}

// A lone high surrogate becomes the three UTF-8 bytes of U+FFFD, and the text after it still
// converts.
TEST(Utf16ToUtf8, ConvertsPairsAndReplacesLoneSurrogates) {
    EXPECT_EQ(Utf16ToUtf8(u"A\u00E9\u20AC\U0001F600"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(Utf8ToUtf16, ConvertsValidTextAndStopsAtTheFirstInvalidByte) {
    std::u16string units;
    EXPECT_TRUE(Utf8ToUtf16("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", units));
    EXPECT_EQ(units, u"A\u00E9\u20AC\U0001F600");
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t badOffset;
    } cases[] = {
        {"a lone continuation byte", "ab\x80", 2},
        {"an overlong form", "\xC0\xAF", 0},
        {"an overlong three-byte form", "x\xE0\x80\xAF", 1},
        {"a surrogate", "\xED\xA0\x80", 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"cut short", "ok\xE2\x82", 2},
        {"an 8-bit byte", "Fr\xE9gate", 2},
    };
    // The offset is preset to 99 so the test shows it was written. It is where the bad sequence
    // starts: "x\xE0\x80\xAF" gives 1, and "ok\xE2\x82" gives 2, where the cut-short sequence
    // begins.
    for (const Case& c : cases) {
        std::size_t offset = 99;
        EXPECT_FALSE(Utf8ToUtf16(c.bytes, units, &offset)) << c.name;
        EXPECT_EQ(offset, c.badOffset) << c.name;
    }
}

TEST(ReadTextFile, ReadsFilesAndReportsWhatCannotBeRead) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "a.txt", Bytes({254, 255, 0, 'h', 0, 'i'}));
    TextContent content;
    std::string error;
    // The file read from disk goes through the same decoding: FE FF then 0 'h' 0 'i' gives
    // big-endian "hi".
    ASSERT_TRUE(ReadTextFile((folder / "a.txt").string(), content, error)) << error;
    EXPECT_EQ(content.units, u"hi");

    // Preset so the test can show that a failed read leaves the content untouched.
    content.bytes = "kept";
    EXPECT_FALSE(ReadTextFile((folder / "missing.txt").string(), content, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(content.bytes, "kept");
    // A folder is not a readable file, so the read fails with a message.
    EXPECT_FALSE(ReadTextFile(folder.str(), content, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace velquor
