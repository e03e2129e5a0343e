/*
 * Table-driven checks of the tree's naming rules. In these cases PathExtension takes the text from
 * the last dot unless a space or a backslash follows that dot, IsArchiveName matches .mob in any
 * case, and NeedsPlaceholder holds for names without an extension and for archives. JoinTreePath
 * joins a root and its parts with backslashes.
 */
#include "browser/tree_rules.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(TreeRulesTest, ExtensionAndPlaceholder) {
    struct Case {
        const char* text;
        const char* extension;
        bool archive;
        bool placeholder;
    } cases[] = {
        {"GameDataSets", "", false, true},
        {"ships.txt", ".txt", false, false},
        {"x.mob", ".mob", true, true},
        {"X.MOB", ".MOB", true, true},
        {"my data.mob", ".mob", true, true},
        {"notes.mob.txt", ".txt", false, false},
        {"version.2", ".2", false, false},  // a folder with a dot cannot expand
        {"README", "", false, true},        // a file without extension can
        {"name. txt", "", false, true},     // a space after the last dot: no extension
        {"data\\tables\\ships.txt", ".txt", false, false},
        {"data.v2\\README", "", false, true},  // a "\" after the last dot: no extension
        {"archive.", ".", false, false},
        {".hidden", ".hidden", false, false},
        {"", "", false, true},
    };
    for (const Case& c : cases) {
        // Streaming c.text names the case that failed.
        EXPECT_EQ(PathExtension(c.text), c.extension) << c.text;
        EXPECT_EQ(IsArchiveName(c.text), c.archive) << c.text;
        EXPECT_EQ(NeedsPlaceholder(c.text), c.placeholder) << c.text;
    }
}

TEST(TreeRulesTest, JoinTreePath) {
    EXPECT_EQ(JoinTreePath("C:\\Moo3", {"GameDataSets"}), "C:\\Moo3\\GameDataSets");
    // A trailing backslash on the root is not trimmed, so the separator comes out doubled.
    EXPECT_EQ(JoinTreePath("C:\\Moo3\\", {"GameDataSets"}), "C:\\Moo3\\\\GameDataSets");
    // Parts that already hold backslashes are joined unchanged.
    EXPECT_EQ(JoinTreePath("D:\\Game", {"GameDataSets", "A.mob", "data\\tables\\ships.txt"}),
              "D:\\Game\\GameDataSets\\A.mob\\data\\tables\\ships.txt");
}

}  // namespace
}  // namespace velquor
