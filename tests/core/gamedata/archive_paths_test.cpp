/*
 * Tests, case by case, which names count as archives and how a tree path splits at the first
 * archive it passes through. Any ".mob" ending in any letter case is an archive name, but a
 * further suffix, a backslash or an empty name is not. A split yields the archive path with
 * backslashes and the inner path with forward slashes, and a nested ".mob" stays in the inner
 * part. A path that only names an archive, or names none, neither leads into one nor splits.
 */
#include "core/gamedata/archive_paths.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(ArchivePaths, ArchiveNames) {
    struct Case {
        const char* name;
        bool archive;
    } cases[] = {
        {"x.mob", true},      {"X.MOB", true},         {"my data.mob", true}, {"notes.mob.txt", false},
        {"ships.txt", false}, {"GameDataSets", false}, {"x.mob\\y", false},   {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsArchiveName(c.name), c.archive) << c.name;
}

TEST(ArchivePaths, ArchiveComponentAndSplit) {
    struct Case {
        const char* treePath;
        bool intoArchive;
        bool split;
        const char* archivePath;
        const char* innerPath;
    } cases[] = {
        {"C:\\G\\GameDataSets\\A.mob\\data\\ships.txt", true, true, "C:\\G\\GameDataSets\\A.mob", "data/ships.txt"},
        {"C:\\G\\x.mob\\y.mob\\z.txt", true, true, "C:\\G\\x.mob", "y.mob/z.txt"},
        {"C:\\G\\A.MOB\\ships.txt", true, true, "C:\\G\\A.MOB", "ships.txt"},
        {"C:\\G\\my.mobile\\ships.txt", false, false, "", ""},
        {"C:\\G\\notes.mob.txt", false, false, "", ""},
        {"C:\\G\\old.mob.backup\\x.txt", false, false, "", ""},
        {"C:\\G\\A.mob", false, false, "", ""},
        {"C:\\G\\A.mob\\inner.mob", true, true, "C:\\G\\A.mob", "inner.mob"},
        {"C:\\G\\A.mob\\inner.mob\\x.txt", true, true, "C:\\G\\A.mob", "inner.mob/x.txt"},
        {"C:\\G\\ships.txt", false, false, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeadsIntoArchive(c.treePath), c.intoArchive) << c.treePath;
        // Both outputs start empty, so the cases that expect "" show that a failed split leaves
        // them empty.
        std::string archive, inner;
        EXPECT_EQ(SplitArchivePath(c.treePath, archive, inner), c.split) << c.treePath;
        EXPECT_EQ(archive, c.archivePath);
        EXPECT_EQ(inner, c.innerPath);
    }
}

}  // namespace
}  // namespace velquor
