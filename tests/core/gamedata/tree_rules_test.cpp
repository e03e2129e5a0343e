#include "core/gamedata/tree_rules.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(TreeRulesTest, Placeholder) {
    struct Case {
        const char* text;
        bool placeholder;
    } cases[] = {
        {"GameDataSets", true},
        {"ships.txt", false},
        {"x.mob", true},
        {"X.MOB", true},
        {"my data.mob", true},
        {"notes.mob.txt", false},
        {"version.2", false},       // a folder with a dot cannot expand
        {"README", true},           // a file without extension can
        {"name. txt", true},        // a space after the last dot: no extension
        {"data.v2\\README", true},  // a "\" after the last dot: no extension
        {"", true},
    };
    for (const Case& c : cases) EXPECT_EQ(NeedsPlaceholder(c.text), c.placeholder) << c.text;
}

TEST(TreeRulesTest, JoinTreePath) {
    EXPECT_EQ(JoinTreePath("C:\\Moo3", {"GameDataSets"}), "C:\\Moo3\\GameDataSets");
    EXPECT_EQ(JoinTreePath("C:\\Moo3\\", {"GameDataSets"}), "C:\\Moo3\\\\GameDataSets");
    EXPECT_EQ(JoinTreePath("D:\\Game", {"GameDataSets", "A.mob", "data\\tables\\ships.txt"}),
              "D:\\Game\\GameDataSets\\A.mob\\data\\tables\\ships.txt");
}

}  // namespace
}  // namespace velquor
