// The three-way comparison of an original with several changed copies: the
// class of each cell, what each side did to tables, rows and columns, and
// the conflicts in the order they are reported.

#include "core/gamedata/three_way_comparison.h"

#include "table_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velquor {
namespace {

// A table "Ships" in the writer's form with the column headings and rows given
// (cells separated by tabs); the text before it is a comment line.
std::string Ships(const std::string& headings, const std::vector<std::string>& rows,
                  const std::string& comment = "// ships") {
    return comment + "\r\n" + test::WritersFormTable("Ships", headings, rows);
}

const std::string kOriginal = Ships("Cost\tSpeed", {"Scout\t10\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});

CThreeWayComparison Compare(const std::string& original, const std::vector<std::string>& sides) {
    std::vector<std::optional<std::string>> copies(sides.begin(), sides.end());
    return CThreeWayComparison(original, copies);
}

// The rows of table 0 by heading, row 0 left out.
std::vector<std::u16string> RowHeadings(const CThreeWayComparison& comparison) {
    std::vector<std::u16string> headings;
    const ComparedTable& table = comparison.Tables().at(0);
    for (std::size_t r = 1; r < table.rows.size(); ++r) headings.push_back(comparison.RowHeading(0, r));
    return headings;
}

std::size_t RowOf(const CThreeWayComparison& comparison, std::u16string_view heading, std::size_t use = 0) {
    const ComparedTable& table = comparison.Tables().at(0);
    for (std::size_t r = 1; r < table.rows.size(); ++r)
        if (comparison.RowHeading(0, r) == heading && use-- == 0) return r;
    return kNoPart;
}

std::size_t ColumnOf(const CThreeWayComparison& comparison, std::u16string_view heading) {
    const ComparedTable& table = comparison.Tables().at(0);
    for (std::size_t m = 1; m < table.columns.size(); ++m)
        if (comparison.ColumnHeading(0, m) == heading) return m;
    return kNoPart;
}

using Kind = ComparisonConflict::Kind;
using A = SideAction;

TEST(ThreeWayComparison, CellClasses) {
    struct Case {
        const char* name;
        std::string a, b;
        CellClass kind;
        std::vector<A> rowActions;
    } cases[] = {
        {"one side",
         Ships("Cost\tSpeed", {"Scout\t11\t5", "Frigate\t25\t3", "Cruiser\t60\t2"}),
         kOriginal,
         CellClass::ChangedByOne,
         {A::Changed, A::Same}},
        {"both the same",
         Ships("Cost\tSpeed", {"Scout\t11\t5", "Frigate\t25\t3", "Cruiser\t60\t2"}),
         Ships("Cost\tSpeed", {"Scout\t11\t5", "Frigate\t25\t3", "Cruiser\t60\t2"}),
         CellClass::ChangedSame,
         {A::Changed, A::Changed}},
        {"both differently",
         Ships("Cost\tSpeed", {"Scout\t11\t5", "Frigate\t25\t3", "Cruiser\t60\t2"}),
         Ships("Cost\tSpeed", {"Scout\t12\t5", "Frigate\t25\t3", "Cruiser\t60\t2"}),
         CellClass::Conflict,
         {A::Changed, A::Changed}},
        // Trailing empty cells and another comment change nothing of the cells.
        {"bytes but not cells",
         Ships("Cost\tSpeed", {"Scout\t10\t5\t\t", "Frigate\t25\t3", "Cruiser\t60\t2"}, "//"),
         kOriginal,
         CellClass::Unchanged,
         {A::Same, A::Same}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CThreeWayComparison comparison = Compare(kOriginal, {c.a, c.b});
        ASSERT_TRUE(comparison.ByCells());
        const std::size_t scout = RowOf(comparison, u"Scout"), cost = ColumnOf(comparison, u"Cost");
        const ComparedCell cell = comparison.Cell(0, scout, cost);
        EXPECT_EQ(cell.kind, c.kind);
        EXPECT_EQ(cell.original, u"10");
        EXPECT_EQ(comparison.Tables()[0].rows[scout].actions, c.rowActions);
        EXPECT_EQ(comparison.Cell(0, scout, ColumnOf(comparison, u"Speed")).kind, CellClass::Unchanged);
        EXPECT_EQ(comparison.Tables()[0].conflictCells.size(), c.kind == CellClass::Conflict ? 1u : 0u);
        EXPECT_EQ(comparison.Tables()[0].changedCells.size(), c.kind == CellClass::Unchanged ? 0u : 1u);
    }
}

TEST(ThreeWayComparison, EachSidesValueBesideTheOriginals) {
    const std::string a = Ships("Cost\tSpeed", {"Scout\t11\t5", "Frigate\t25\t3"});  // Cruiser removed
    const std::string b = Ships("Cost\tSpeed", {"Scout\t12\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});
    const CThreeWayComparison comparison = Compare(kOriginal, {a, b, kOriginal});
    const ComparedCell scout = comparison.Cell(0, RowOf(comparison, u"Scout"), ColumnOf(comparison, u"Cost"));
    ASSERT_EQ(scout.sides.size(), 3u);
    EXPECT_EQ(scout.sides[0], u"11");
    EXPECT_EQ(scout.sides[1], u"12");
    EXPECT_EQ(scout.sides[2], u"10");
    // A side that removed the row has no say in its cells.
    const ComparedCell cruiser = comparison.Cell(0, RowOf(comparison, u"Cruiser"), ColumnOf(comparison, u"Cost"));
    EXPECT_FALSE(cruiser.sides[0].has_value());
    EXPECT_EQ(cruiser.sides[1], u"60");
    EXPECT_EQ(cruiser.kind, CellClass::Unchanged);
    EXPECT_EQ(comparison.Tables()[0].rows[RowOf(comparison, u"Cruiser")].actions,
              (std::vector<A>{A::Removed, A::Same, A::Same}));
    EXPECT_FALSE(comparison.Tables()[0].rows[RowOf(comparison, u"Cruiser")].conflict);
}

TEST(ThreeWayComparison, RowsAddedByBothAtOnePlace) {
    // Different rows at one place: both kept, in side order, an order conflict.
    const std::string a = Ships("Cost\tSpeed", {"Scout\t10\t5", "Corvette\t15\t4", "Frigate\t25\t3", "Cruiser\t60\t2"});
    const std::string b =
        Ships("Cost\tSpeed", {"Scout\t10\t5", "Destroyer\t40\t3", "Frigate\t25\t3", "Cruiser\t60\t2"});
    const CThreeWayComparison comparison = Compare(kOriginal, {a, b});
    EXPECT_EQ(RowHeadings(comparison),
              (std::vector<std::u16string>{u"Scout", u"Corvette", u"Destroyer", u"Frigate", u"Cruiser"}));
    const ComparedTable& table = comparison.Tables()[0];
    ASSERT_EQ(table.orderConflicts.size(), 1u);
    EXPECT_EQ(table.orderConflicts[0].rows, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(table.rows[2].actions, (std::vector<A>{A::Added, A::Absent}));
    EXPECT_EQ(table.rows[3].actions, (std::vector<A>{A::Absent, A::Added}));
    EXPECT_EQ(comparison.Conflicts().size(), 1u);
    EXPECT_EQ(comparison.Conflicts()[0].kind, Kind::Order);

    // The same heading added by both is one row, compared cell by cell against an empty original.
    const std::string c = Ships("Cost\tSpeed", {"Scout\t10\t5", "Corvette\t15\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});
    const CThreeWayComparison same = Compare(kOriginal, {a, c});
    EXPECT_EQ(RowHeadings(same), (std::vector<std::u16string>{u"Scout", u"Corvette", u"Frigate", u"Cruiser"}));
    EXPECT_TRUE(same.Tables()[0].orderConflicts.empty());
    const std::size_t corvette = RowOf(same, u"Corvette");
    EXPECT_EQ(same.Cell(0, corvette, ColumnOf(same, u"Cost")).kind, CellClass::ChangedSame);
    const ComparedCell speed = same.Cell(0, corvette, ColumnOf(same, u"Speed"));
    EXPECT_EQ(speed.kind, CellClass::Conflict);
    EXPECT_EQ(speed.original, u"");
}

TEST(ThreeWayComparison, RemovedByOneChangedByAnother) {
    const std::string a = Ships("Cost\tSpeed", {"Scout\t10\t5", "Cruiser\t60\t2"});
    const std::string b = Ships("Cost\tSpeed", {"Scout\t10\t5", "Frigate\t26\t3", "Cruiser\t60\t2"});
    const CThreeWayComparison comparison = Compare(kOriginal, {a, b, kOriginal});
    const ComparedPart& frigate = comparison.Tables()[0].rows[RowOf(comparison, u"Frigate")];
    EXPECT_TRUE(frigate.conflict);
    EXPECT_EQ(frigate.actions, (std::vector<A>{A::Removed, A::Changed, A::Same}));
    const std::vector<ComparisonConflict> conflicts = comparison.Conflicts();
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].kind, Kind::Row);
    EXPECT_EQ(conflicts[0].row, RowOf(comparison, u"Frigate"));

    // The same for a column and a whole table.
    const std::string noSpeed = Ships("Cost", {"Scout\t10", "Frigate\t25", "Cruiser\t60"});
    const std::string faster = Ships("Cost\tSpeed", {"Scout\t10\t6", "Frigate\t25\t3", "Cruiser\t60\t2"});
    const CThreeWayComparison columns = Compare(kOriginal, {noSpeed, faster});
    EXPECT_TRUE(columns.Tables()[0].columns[ColumnOf(columns, u"Speed")].conflict);
    EXPECT_EQ(columns.Tables()[0].columns[ColumnOf(columns, u"Speed")].actions,
              (std::vector<A>{A::Removed, A::Changed}));
    const CThreeWayComparison tables = Compare(kOriginal, {"// ships\r\n", faster});
    ASSERT_TRUE(tables.ByCells() == false);  // a copy without tables is compared by lines
    const std::string otherTable =
        "// ships\r\nTableStart\tBoats\r\nColumnHeadingsStart\tCost\r\nRowHeadingsStart\t\r\nRaft\t1\r\nTableEnd\t\r\n";
    const CThreeWayComparison removed = Compare(kOriginal, {otherTable, faster});
    ASSERT_TRUE(removed.ByCells());
    EXPECT_TRUE(removed.Tables()[0].conflict);
    EXPECT_EQ(removed.Tables()[0].actions, (std::vector<A>{A::Removed, A::Changed}));
    EXPECT_EQ(removed.Tables()[1].actions, (std::vector<A>{A::Added, A::Absent}));
    EXPECT_EQ(removed.Conflicts().front().kind, Kind::Table);
}

TEST(ThreeWayComparison, DuplicatedHeadingsPairTheNthWithTheNth) {
    const std::string original = Ships("Cost", {"X\t1", "Y\t2", "X\t3"});
    // A changes the second X, B moves it before Y and changes the first.
    const std::string a = Ships("Cost", {"X\t1", "Y\t2", "X\t4"});
    const std::string b = Ships("Cost", {"X\t5", "X\t3", "Y\t2"});
    const CThreeWayComparison comparison = Compare(original, {a, b});
    const std::size_t cost = ColumnOf(comparison, u"Cost");
    const std::size_t first = RowOf(comparison, u"X"), second = RowOf(comparison, u"X", 1);
    EXPECT_EQ(comparison.Cell(0, first, cost).original, u"1");
    EXPECT_EQ(comparison.Cell(0, first, cost).kind, CellClass::ChangedByOne);
    EXPECT_EQ(comparison.Cell(0, second, cost).original, u"3");
    EXPECT_EQ(comparison.Cell(0, second, cost).sides[0], u"4");
    EXPECT_EQ(comparison.Cell(0, second, cost).kind, CellClass::ChangedByOne);
    EXPECT_TRUE(comparison.Conflicts().empty());
    // B's order wins where only B moved a row.
    EXPECT_EQ(RowHeadings(comparison), (std::vector<std::u16string>{u"X", u"X", u"Y"}));
}

TEST(ThreeWayComparison, ReorderedAndAddedColumns) {
    // A puts the columns in another order and changes nothing; B changes Frigate's speed and adds Crew.
    const std::string a = Ships("Speed\tCost", {"Scout\t5\t10", "Frigate\t3\t25", "Cruiser\t2\t60"});
    const std::string b = Ships("Cost\tSpeed\tCrew", {"Scout\t10\t5\t2", "Frigate\t25\t4\t40", "Cruiser\t60\t2\t300"});
    const CThreeWayComparison comparison = Compare(kOriginal, {a, b});
    const ComparedTable& table = comparison.Tables()[0];
    ASSERT_EQ(table.columns.size(), 4u);
    EXPECT_EQ(comparison.ColumnHeading(0, 1), u"Cost");
    EXPECT_EQ(comparison.ColumnHeading(0, 2), u"Speed");
    EXPECT_EQ(comparison.ColumnHeading(0, 3), u"Crew");
    EXPECT_EQ(table.columns[3].actions, (std::vector<A>{A::Absent, A::Added}));
    EXPECT_EQ(table.columns[1].actions, (std::vector<A>{A::Same, A::Same}));
    for (std::size_t r = 1; r < table.rows.size(); ++r) EXPECT_EQ(table.rows[r].actions[0], A::Same);
    const std::size_t frigate = RowOf(comparison, u"Frigate");
    EXPECT_EQ(comparison.Cell(0, frigate, 2).kind, CellClass::ChangedByOne);
    EXPECT_EQ(comparison.Cell(0, frigate, 2).sides[0], u"3");
    EXPECT_EQ(comparison.Cell(0, frigate, 3).kind, CellClass::ChangedByOne);
    EXPECT_TRUE(comparison.Conflicts().empty());
}

TEST(ThreeWayComparison, LinesOutsideTablesAndTexts) {
    // A changes the comment, B as well in another way: a line conflict at line 1.
    const CThreeWayComparison tables = Compare(kOriginal, {"// a" + kOriginal.substr(8), "// b" + kOriginal.substr(8)});
    ASSERT_EQ(tables.LineConflicts().size(), 1u);
    EXPECT_EQ(tables.LineConflicts()[0].line, 1u);
    EXPECT_EQ(tables.LineConflicts()[0].changed, (std::vector<char>{1, 1}));
    EXPECT_EQ(tables.Conflicts().back().kind, Kind::Lines);

    // Texts: changes to different lines never clash, even side by side.
    const std::string text = "one\ntwo\nthree\nfour\n";
    const CThreeWayComparison apart = Compare(text, {"one\nTWO\nthree\nfour\n", "one\ntwo\nTHREE\nfour\n"});
    EXPECT_FALSE(apart.ByCells());
    EXPECT_TRUE(apart.Conflicts().empty());
    const CThreeWayComparison clash = Compare(text, {"one\ntwo\n3\nfour\n", "one\ntwo\nthree!\nfour\n"});
    ASSERT_EQ(clash.LineConflicts().size(), 1u);
    EXPECT_EQ(clash.LineConflicts()[0].line, 3u);
    // Lines added at one place by both clash; the same line added by both does not.
    EXPECT_EQ(Compare(text, {text + "five\n", text + "six\n"}).LineConflicts().size(), 1u);
    EXPECT_TRUE(Compare(text, {text + "five\n", text + "five\n"}).LineConflicts().empty());
}

TEST(ThreeWayComparison, AFileWithoutOriginal) {
    // Two sides add the same new file: compared against an empty original.
    std::vector<std::optional<std::string>> sides{Ships("Cost", {"Scout\t1"}), Ships("Cost", {"Scout\t2"})};
    const CThreeWayComparison comparison(std::nullopt, sides);
    ASSERT_TRUE(comparison.ByCells());
    ASSERT_EQ(comparison.Tables().size(), 1u);
    EXPECT_EQ(comparison.Tables()[0].actions, (std::vector<A>{A::Added, A::Added}));
    EXPECT_EQ(comparison.Cell(0, 1, 1).kind, CellClass::Conflict);
    // A side given as none leaves the original as it is.
    const CThreeWayComparison none(kOriginal, {std::nullopt, kOriginal});
    EXPECT_TRUE(none.SidesAgree());
    EXPECT_TRUE(none.Tables()[0].changedCells.empty());
}

}  // namespace
}  // namespace velquor
