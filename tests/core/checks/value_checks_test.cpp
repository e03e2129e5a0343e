// The checks of values against what the archive's original shows a column
// holds: names or ids that are all unique there, or only numbers.

#include "check_test_support.h"
#include "core/checks/cell_values.h"

namespace velquor {
namespace {

using Lines = std::vector<std::string>;
using test::Table;

class ValueChecksTest : public test::CheckTest {};

TEST_F(ValueChecksTest, KeysAndNumbersInferredFromTheOriginal) {
    // Type_ID and Tag are keys; Cost and Level numbers (unique ones: still no
    // key); Kind repeats; Zero holds one number throughout (no inference);
    // Title holds names, spaces and all: a key too.
    const std::string headings = "Type_ID|Cost|Level|Tag|Kind|Zero|Title";
    test::WriteZip(m_data / "Data.mob", {{"Tables/Techs.txt", Table("Techs", headings,
                                                                    {
                                                                        "Laser|AFLaser|10|1|TXT_A|Beam|0|Laser Beam",
                                                                        "Phaser|AFPhasBm|20|2|TXT_B|Beam|0|Phaser Beam",
                                                                        "Ion|AFIon|30|3|TXT_C|Beam|0|Ion Beam",
                                                                        "Mass|AFMass|40|4|TXT_D|Kinetic|0|Mass Driver",
                                                                    })}});
    Write("Tables/Techs.txt", Table("Techs", headings,
                                    {
                                        "Laser|AFLaser|10|1|TXT_A|Beam|0|Laser Beam",
                                        "Phaser|AFPhasBm|20|2|TXT_B|Beam|0|Phaser Beam",
                                        "Ion|AFIon|30|3|TXT_C|Beam|0|Ion Beam",
                                        "Mass|AFMass|40|4|TXT_D|Kinetic|0|Mass Driver",
                                        "Disruptor|AFPhasBm|10|x|TXT_E|Beam|None|Phaser Beam",
                                        "Gauss|AFGauss|50| 5 ||Kinetic|0|Gauss Cannon",
                                        "Tachyon|AFTach|6e1|+6||Beam|0|Tachyon Beam",
                                    }));
    EXPECT_EQ(Check(), (Lines{
                           "warning duplicate-key Tables\\Techs.txt 7 Techs/Disruptor/Type_ID",
                           "warning duplicate-key Tables\\Techs.txt 7 Techs/Disruptor/Title",
                           "warning not-a-number Tables\\Techs.txt 7 Techs/Disruptor/Level",
                       }));
    const std::vector<Problem> problems = CheckProblems();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].message,
              "\"AFPhasBm\" is also the value of row \"Phaser\" (line 4); in the original every row of this column has "
              "a value of its own");
    EXPECT_EQ(problems[2].message, "\"x\" is not a number; in the original this column holds only numbers");
    EXPECT_EQ(problems[0].columnIndex, 1u);
}

TEST_F(ValueChecksTest, TablesAndColumnsPairedByNameAndHeadingEachTheNthOfIt) {
    // Two tables named Set, the second with a key; the copy swaps the columns
    // of the second and repeats a key there, and repeats one in the first,
    // which has no key.
    test::WriteZip(m_data / "Data.mob", {{"Sets.txt", Table("Set", "Id", {"a|p", "b|p", "c|q"}) +
                                                          Table("Set", "Id|N", {"a|x|1", "b|y|2", "c|z|3"})}});
    Write("Sets.txt", Table("Set", "Id", {"a|p", "b|p", "c|p"}) + Table("Set", "N|Id", {"a|1|x", "b|2|x", "c|3|z"}));
    EXPECT_EQ(Check(), (Lines{"warning duplicate-key Sets.txt 10 Set/b/Id"}));
}

TEST(CellValuesTest, NumbersAsTablesHoldThem) {
    const struct {
        const char* cell;
        bool number;
    } cases[] = {{"0", true},   {"-1", true},  {"+2", true},   {"0.25", true}, {".5", true},
                 {"5.", true},  {"1e6", true}, {" 7 ", true},  {"1E-3", true}, {"", false},
                 {"-", false},  {".", false},  {"1e", false},  {"1,5", false}, {"0x10", false},
                 {"10%", true}, {"%", false},  {"Ion", false}, {"1 2", false}};
    for (const auto& c : cases) EXPECT_EQ(IsNumberCell<char>(c.cell), c.number) << c.cell;
}

}  // namespace
}  // namespace velquor
