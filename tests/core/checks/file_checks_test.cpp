// The checks of files: loose copies that change nothing, loose files that
// override nothing (and the entry they were likely meant for), paths the game
// sees only once, and archives or documents that cannot be read.

#include "check_test_support.h"

#include <atomic>

namespace velquor {
namespace {

using Lines = std::vector<std::string>;

class FileChecksTest : public test::CheckTest {
protected:
    void SetUp() override {
        CheckTest::SetUp();
        test::WriteZip(m_data / "Data.mob", {{"Tables/Ships.txt", "ships"},
                                             {"Spreadsheets/Races.txt", "races"},
                                             {"Text/Intro.txt", "intro"},
                                             {"Pictures/a.bmp", "BM"}});
        Write("Tables/Ships.txt", "ships");
        Write("Pictures/a.bmp", "BM");
        Write("Tables/Races.txt", "the mod's races, one folder away");
        Write("Mods/New.txt", "a file of the mod's own");
        Write("Text/Intro.txt", "the mod's intro");
        // A twin in another case, where the file system keeps both names.
        if (test::CaseTwinsPossible(m_data)) Write("Text/INTRO.TXT", "another intro");
        Write("Broken.mob", "not a zip archive");
    }
};

TEST_F(FileChecksTest, EachFileProblemInTreeOrder) {
    const bool twins = test::CaseTwinsPossible(m_data);
    Lines expected{
        "error unreadable-archive Broken.mob 0 //",     "info overrides-nothing Mods\\New.txt 0 //",
        "info same-as-original Pictures\\a.bmp 0 //",   "warning overrides-nothing Tables\\Races.txt 0 //",
        "info same-as-original Tables\\Ships.txt 0 //",
    };
    if (twins) expected.push_back("warning case-twins Text\\INTRO.TXT 0 //");
    EXPECT_EQ(Check(), expected);
    const std::vector<Problem> problems = CheckProblems();
    ASSERT_EQ(problems.size(), expected.size());
    EXPECT_EQ(
        problems[3].message,
        "no archive entry has this path; did you mean Spreadsheets\\Races.txt? (Data.mob\\Spreadsheets\\Races.txt "
        "is there)");
    if (twins)
        EXPECT_EQ(problems[5].message,
                  "the path differs only in letter case from Text\\Intro.txt, which the game reads instead");
}

TEST_F(FileChecksTest, AnEntryThatCannotBeReadAndAStoppedCheck) {
    test::WriteZip(m_data / "Damaged.mob", {{"Tables/Damaged.txt", test::NoisyBytes(4000, 7)}});
    // Damage the deflated data in the middle of the archive.
    std::string bytes = test::ReadFileBytes(m_data / "Damaged.mob");
    for (std::size_t i = 60; i < 2000; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    test::WriteFileBytes(m_data / "Damaged.mob", bytes);
    const Lines found = Check();
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[1], "error unreadable-file Damaged.mob\\Tables\\Damaged.txt 0 //");

    CDataFolderCheck check(kData);
    struct : CCheckSink {
        void Found(Problem) override {}
    } sink;
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(check.Run(sink, &stop));
}

}  // namespace
}  // namespace velquor
