/*
 * Table tests of the path-text rules: how the extension is picked from the last dot, which entry
 * names stay inside their folder, and case-blind comparison within the code page, including bytes
 * above 0x7F.
 */
#include "core/platform/path_rules.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// An extension runs from the last dot to the end with its case kept, unless a space or a backslash
// follows that dot; a name starting with a dot is all extension.
TEST(PathRules, Extension) {
    struct Case {
        const char* text;
        const char* extension;
    } cases[] = {
        {"GameDataSets", ""},
        {"ships.txt", ".txt"},
        {"X.MOB", ".MOB"},
        {"my data.mob", ".mob"},
        {"notes.mob.txt", ".txt"},
        {"version.2", ".2"},
        {"name. txt", ""},  // a space after the last dot: no extension
        {"data\\tables\\ships.txt", ".txt"},
        {"data.v2\\README", ""},  // a "\\" after the last dot: no extension
        {"archive.", "."},
        {".hidden", ".hidden"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PathExtension(c.text), c.extension) << c.text;
    // HasExtension compares without regard to case.
    EXPECT_TRUE(HasExtension("SHIPS.TXT", ".txt"));
    EXPECT_FALSE(HasExtension("ships.text", ".txt"));
}

// Safe means relative, with no .. component under either separator, no colon and no leading
// separator; dots inside a name, or ... alone, are allowed.
TEST(PathRules, SafeNamesStayInsideTheFolder) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"data\\tables\\ships.txt", true},
        {"a..b\\c..", true},
        {"...", true},
        {".\\x", true},
        {"", false},
        {"..", false},
        {"..\\x", false},
        {"x\\..", false},
        {"x/../y", false},
        {"\\x", false},
        {"/x", false},
        {"C:x", false},
        {"x\\y:z", false},
        {"\\\\server\\x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

// Letters fold across case, bytes above 0x7F included, but non-letters such as [ and { stay
// unequal.
TEST(PathRules, CaseIsIgnoredInTheCodePage) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"TXT", "txt", true},    {"txt", "tx", false}, {"\xC9t\xE9", "\xE9T\xC9", true}, {"\x8A", "\x9A", true},
        {"\xD7", "\xF7", false}, {"[", "{", false},    {"\xFF", "\x9F", true},           {"a\\b", "A\\B", true},
    };
    for (const Case& c : cases) EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace velquor
