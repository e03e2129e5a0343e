// A table document against its original as it is edited: which tables
// differ, what was added and removed, the rows that differ, and the edits
// that revert cells.

#include "core/tables/document_comparison.h"
#include "core/tables/table_document.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

std::unique_ptr<CTableDocument> Read(const std::string& text) { return CTableDocument::Read(DecodeText(text)); }

// Ships: Frigate's cost changed, Scout's speed too, a row Corvette added, a
// column Crew added, the row Cruiser and the column Old removed. Same: as in
// the original. New: the original lacks it; Gone: only the original has it.
const std::string kOriginal =
    "TableStart\tShips\r\nColumnHeadingsStart\tCost\tSpeed\tOld\r\n"
    "Scout\t10\t5\tx\r\nFrigate\t25\t3\tx\r\nCruiser\t60\t2\tx\r\nTableEnd\r\n"
    "TableStart\tSame\r\nColumnHeadingsStart\tValue\r\nPlate\t3\r\nTableEnd\r\n"
    "TableStart\tGone\r\nColumnHeadingsStart\tValue\r\nPlate\t3\r\nTableEnd\r\n";
const std::string kChanged =
    "TableStart\tShips\r\nColumnHeadingsStart\tCost\tSpeed\tCrew\r\n"
    "Scout\t10\t6\t\r\nFrigate\t26\t3\t\r\nCorvette\t5\t9\t2\r\nTableEnd\r\n"
    "TableStart\tSame\r\nColumnHeadingsStart\tValue\r\nPlate\t3\r\nTableEnd\r\n"
    "TableStart\tNew\r\nColumnHeadingsStart\tValue\r\nPlate\t3\r\nTableEnd\r\n";
constexpr std::size_t kShips = 0, kSame = 1, kNew = 2;

struct Compared {
    Compared() : document(Read(kChanged)), comparison(Read(kOriginal), *document) {}
    std::unique_ptr<CTableDocument> document;
    CDocumentComparison comparison;
};

TEST(DocumentComparison, TablesPairAndTheDifferingOnesAreKnown) {
    Compared c;
    EXPECT_EQ(c.comparison.TablesOnlyInOriginal(), (std::vector<std::size_t>{2}));
    EXPECT_EQ(c.comparison.Original().Name(2), u"Gone");
    struct Case {
        std::size_t table;
        bool inOriginal, differs;
        TableChangeCounts counts;
    } cases[] = {
        {kShips, true, true, {1, 1, 1, 1}},
        {kSame, true, false, {}},
        {kNew, false, true, {}},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(c.comparison.InOriginal(t.table), t.inOriginal) << t.table;
        EXPECT_EQ(c.comparison.Differs(t.table), t.differs) << t.table;
        EXPECT_EQ(c.comparison.Count(t.table), t.counts) << t.table;
        ASSERT_NE(c.comparison.Table(t.table), nullptr);
        EXPECT_EQ(c.comparison.Table(t.table)->original, &c.comparison.Original());
    }
    EXPECT_EQ(c.comparison.Table(3), nullptr);
    EXPECT_FALSE(c.comparison.Differs(3));
    // Every row of Ships differs: a cell each, or the row is added.
    for (std::size_t row = 1; row <= 3; ++row) EXPECT_TRUE(c.comparison.RowDiffers(kShips, row)) << row;
    EXPECT_FALSE(c.comparison.RowDiffers(kSame, 1));
}

TEST(DocumentComparison, EditsAreMarkedWhenTheMarksAreUpdated) {
    const std::string original = "TableStart\tT\r\nColumnHeadingsStart\tA\r\nr1\t1\r\nr2\t2\r\nTableEnd\r\n";
    const auto document = Read(original);
    CDocumentComparison comparison(Read(original), *document);
    EXPECT_FALSE(comparison.Differs(0));

    ASSERT_TRUE(document->SetCell(0, 1, 1, u"9"));
    comparison.NoteEdited(0, false);
    EXPECT_FALSE(comparison.Differs(0));  // not looked at yet
    comparison.UpdateMarks();
    EXPECT_TRUE(comparison.Differs(0));

    // A renamed row heading pairs again at once: the row is added, r1 removed.
    ASSERT_TRUE(document->SetCell(0, 1, 1, u"1"));
    ASSERT_TRUE(document->SetCell(0, 1, 0, u"r9"));
    comparison.NoteEdited(0, true);
    EXPECT_EQ(comparison.Count(0), (TableChangeCounts{1, 1, 0, 0}));
    EXPECT_EQ(comparison.Table(0)->match.originalRowOf, (std::vector<std::size_t>{0, kUnpaired, 2}));
    ASSERT_TRUE(document->SetCell(0, 1, 0, u"r1"));
    comparison.NoteEdited(0, true);
    comparison.UpdateMarks();
    EXPECT_FALSE(comparison.Differs(0));
}

TEST(DocumentComparison, RevertGivesBackTheOriginalsCellsAndKeepsAddedOnes) {
    Compared c;
    // Scout's speed and Frigate's cost differ; Scout's cost is the same; the
    // Crew column and the Corvette row are added (Corvette's Crew holds text).
    const RevertEdits edits = c.comparison.Revert(kShips, {{1, 1}, {1, 2}, {2, 1}, {1, 3}, {3, 1}, {3, 3}});
    ASSERT_EQ(edits.changes.size(), 2u);
    EXPECT_EQ(edits.changes[0].row, 1u);
    EXPECT_EQ(edits.changes[0].column, 2u);
    EXPECT_EQ(edits.changes[0].text, u"5");
    EXPECT_EQ(edits.changes[1].row, 2u);
    EXPECT_EQ(edits.changes[1].column, 1u);
    EXPECT_EQ(edits.changes[1].text, u"25");
    EXPECT_TRUE(edits.keptAddedCells);

    // Empty added cells are nothing to keep; a table the original lacks has nothing to revert to.
    EXPECT_FALSE(c.comparison.Revert(kShips, {{1, 3}, {2, 3}}).keptAddedCells);
    const RevertEdits none = c.comparison.Revert(kNew, {{1, 1}});
    EXPECT_TRUE(none.changes.empty());
    EXPECT_FALSE(none.keptAddedCells);
}

}  // namespace
}  // namespace velquor
