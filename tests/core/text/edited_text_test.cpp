/*
 * Checks that saving edited text keeps the encoding and line-end style of the file it came from,
 * with DecodeText's reading of the original bytes as the template that EncodeEditedText follows.
 * Each case pairs the file as read, the text as shown with '\n' between lines, and the exact bytes
 * Save must produce. The cases cover CR LF, LF and CR files, 8-bit files whose high bytes return
 * from the characters they were shown as, and UTF-16 files in either byte order. A separate test
 * checks that a character an 8-bit file cannot hold makes encoding fail and is reported through
 * the optional out-parameter.
 */
#include "core/text/edited_text.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// The name becomes the generated test's suffix, so it may hold only letters, digits and
// underscores.
struct EditedCase {
    const char* name;
    std::string file;      // the file as read
    std::u16string shown;  // the edited text, lines separated by '\n'
    std::string saved;     // what Save writes
};

class EditedTextTest : public ::testing::TestWithParam<EditedCase> {};

TEST_P(EditedTextTest, KeepsTheFilesEncodingAndLineEnds) {
    const EditedCase& c = GetParam();
    std::string saved;
    // ASSERT rather than EXPECT, so a failed encode stops the test before it compares bytes that
    // may be partial.
    ASSERT_TRUE(EncodeEditedText(c.shown, DecodeText(c.file), saved));
    EXPECT_EQ(saved, c.saved);
}

// "Lf" shows that only the file's first line end sets the style, so a later CR LF is ignored, and
// a file with no line end at all saves with CR LF. In the UTF-16 cases U+0141 is written as 41 01
// little-endian and 01 41 big-endian, after the original mark.
INSTANTIATE_TEST_SUITE_P(
    Save, EditedTextTest,
    ::testing::Values(EditedCase{"CrLf", "a\r\nb\r\n", u"a\nc\n", "a\r\nc\r\n"},
                      EditedCase{"Lf", "a\nb\r\n", u"a\nc", "a\nc"}, EditedCase{"Cr", "a\rb", u"x\ny", "x\ry"},
                      EditedCase{"NoLineEndGivesCrLf", "ab", u"a\nb", "a\r\nb"},
                      EditedCase{"HighBytesStay", "\x85\xA0\x80", u"\u2026\u00A0\u20AC!", "\x85\xA0\x80!"},
                      EditedCase{"Utf16LittleEndianStaysLittle",
                                 std::string("\xFF\xFE"
                                             "a\0\n\0",
                                             6),
                                 u"a\n\u0141",
                                 std::string("\xFF\xFE"
                                             "a\0\n\0\x41\x01",
                                             8)},
                      EditedCase{"Utf16BigEndianStaysBig", std::string("\xFE\xFF\0a\0\n", 6), u"a\n\u0141",
                                 std::string("\xFE\xFF\0a\0\n\x01\x41", 8)},
                      // An odd last byte after the units is kept where it stood.
                      EditedCase{"Utf16StrayByteKept", std::string("\xFE\xFF\0a\x07", 5), u"ab",
                                 std::string("\xFE\xFF\0a\0b\x07", 7)}),
    [](const auto& info) { return std::string(info.param.name); });

// U+0141 has no byte in the 8-bit encoding, so encoding fails and the offending character comes
// back through unfit.
TEST(EditedText, RefusesACharacterAnEightBitFileCannotHold) {
    std::string saved;
    char16_t unfit = 0;
    EXPECT_FALSE(EncodeEditedText(u"ok \u0141", DecodeText("ok"), saved, &unfit));
    EXPECT_EQ(unfit, u'\u0141');
}

}  // namespace
}  // namespace velquor
