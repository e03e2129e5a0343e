// References inferred from the archive's originals: a column whose values
// are all row headings of one other table. Each value of the copy the game
// reads is looked up among that table's row headings in the copy the game
// reads of it.

#include "check_test_support.h"

namespace velquor {
namespace {

using Lines = std::vector<std::string>;
using test::Table;

class ReferenceChecksTest : public test::CheckTest {
protected:
    void SetUp() override {
        CheckTest::SetUp();
        test::WriteZip(
            m_data / "Data.mob",
            {
                {"Tables/Fleets.txt", Table("Fleets", "Weapon", {"Alpha|Graviton", "Beta|Laser", "Gamma|Plasma"})},
                // Labels lists the ships' labels in a column, not as row headings.
                {"Tables/Labels.txt", Table("Labels", "Name", {"l1|Big", "l2|Bigger", "l3|Biggest"})},
                // Weapon refers to Weapons; Label only shares values with
                // Labels; Backup has two values, too few to tell.
                {"Tables/Ships.txt",
                 Table("Ships", "Weapon|Label|Backup",
                       {"Scout|Laser|Big|Laser", "Frigate|Fusion|Bigger|Fusion", "Cruiser|Plasma|Biggest|Laser"})},
                // WeaponNames repeats each row's heading: a label, no reference to Weapons.
                {"Tables/Weapons.txt",
                 Table("Weapons", "Damage", {"Laser|3", "Fusion|5", "Plasma|7", "Graviton|9"}) +
                     Table("WeaponNames", "Name", {"Laser|Laser", "Fusion|Fusion", "Plasma|Plasma"})},
            });
    }
};

TEST_F(ReferenceChecksTest, BrokenValuesFoundAndRowsTheModAddsAccepted) {
    // The mod's weapons: Graviton gone, Ion added. Its ships use Ion, which
    // only the loose copy has, and a misspelt Lazer.
    Write("Tables/Weapons.txt",
          Table("Weapons", "Damage", {"Laser|3", "Fusion|5", "Plasma|7", "Ion|4"}) +
              Table("WeaponNames", "Name", {"Laser|Laser", "Fusion|Fusion", "Plasma|Plasma Bolt"}));
    Write("Tables/Ships.txt", Table("Ships", "Weapon|Label|Backup",
                                    {"Scout|Laser|Big|Laser", "Frigate|Ion|Bigger|Fusion", "Cruiser|Lazer|Huge|Lazer2",
                                     "Destroyer||Tiny|Laser"}));
    // Fleets, read as shipped, still names Graviton.
    EXPECT_EQ(Check(), (Lines{
                           "warning broken-reference Data.mob\\Tables\\Fleets.txt 3 Fleets/Alpha/Weapon",
                           "warning broken-reference Tables\\Ships.txt 5 Ships/Cruiser/Weapon",
                       }));
    const std::vector<Problem> problems = CheckProblems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[1].message,
              "\"Lazer\" is no row heading of tables \"Weapons\" or \"WeaponNames\", whose rows this column "
              "names");
}

TEST_F(ReferenceChecksTest, ATargetTheGameNoLongerReadsIsToldOnceForTheColumn) {
    Write("Tables/Weapons.txt", Table("Arms", "Damage", {"Laser|3"}));
    EXPECT_EQ(Check(), (Lines{
                           "warning broken-reference Data.mob\\Tables\\Fleets.txt 2 Fleets//Weapon",
                           "warning broken-reference Data.mob\\Tables\\Ships.txt 2 Ships//Weapon",
                       }));
}

TEST_F(ReferenceChecksTest, OriginalsAloneNeverBreakAReference) { EXPECT_EQ(Check(true), Lines{}); }

}  // namespace
}  // namespace velquor
