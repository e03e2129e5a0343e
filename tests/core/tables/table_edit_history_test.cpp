// The undo history of a table document: one step per action, per table, and
// whether what is shown is what was saved.

#include "core/tables/table_edit_history.h"
#include "core/tables/table_document.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

const std::string kTwoTables =
    "TableStart\tA\r\nColumnHeadingsStart\tX\tY\r\nr1\t1\t2\r\nr2\t3\t4\r\nTableEnd\r\n"
    "TableStart\tB\r\nColumnHeadingsStart\tZ\r\ns1\t5\r\nTableEnd\r\n";

std::string Saved(const CTableDocument& document) {
    std::string bytes, reason;
    EXPECT_TRUE(document.SaveBytes(bytes, reason)) << reason;
    return bytes;
}

TEST(TableEditHistory, EachTableUndoesItsOwnSteps) {
    auto document = CTableDocument::Read(DecodeText(kTwoTables));
    CTableEditHistory history;
    history.Reset(2);
    ASSERT_TRUE(history.Apply(*document, 0, {{1, 1, u"a"}, {1, 2, u"b"}, {2, 1, u"c"}}));
    ASSERT_TRUE(history.Apply(*document, 1, {{1, 1, u"z"}}));
    ASSERT_TRUE(history.Apply(*document, 0, {{2, 2, u"d"}}));

    // Table 0's last step first, then its first; table 1 keeps its edit.
    EXPECT_EQ(history.Undo(*document, 0).size(), 1u);
    EXPECT_EQ(document->Cell(0, 2, 2), u"4");
    const std::vector<CellChange> undone = history.Undo(*document, 0);
    EXPECT_EQ(undone.size(), 3u);
    EXPECT_EQ(document->Cell(0, 1, 1), u"1");
    EXPECT_EQ(document->Cell(0, 1, 2), u"2");
    EXPECT_EQ(document->Cell(1, 1, 1), u"z");
    EXPECT_FALSE(history.CanUndo(0));
    EXPECT_TRUE(history.Undo(*document, 0).empty());

    const std::vector<CellChange> redone = history.Redo(*document, 0);
    ASSERT_EQ(redone.size(), 3u);
    EXPECT_EQ(redone[2].text, u"c");
    EXPECT_EQ(document->Cell(0, 2, 1), u"c");
    EXPECT_TRUE(history.CanRedo(0));
}

TEST(TableEditHistory, ACellSetTwiceInOneStepIsUndoneToItsFirstText) {
    auto document = CTableDocument::Read(DecodeText(kTwoTables));
    CTableEditHistory history;
    history.Reset(2);
    std::vector<CellChange> changed;
    ASSERT_TRUE(history.Apply(*document, 0, {{1, 1, u"a"}, {1, 1, u"b"}, {1, 2, u"2"}}, &changed));
    EXPECT_EQ(changed.size(), 2u);  // the cell that already held "2" is no change
    EXPECT_EQ(document->Cell(0, 1, 1), u"b");
    history.Undo(*document, 0);
    EXPECT_EQ(document->Cell(0, 1, 1), u"1");
}

TEST(TableEditHistory, ACellOutsideTheTableChangesNothing) {
    auto document = CTableDocument::Read(DecodeText(kTwoTables));
    CTableEditHistory history;
    history.Reset(2);
    EXPECT_FALSE(history.Apply(*document, 0, {{1, 1, u"a"}, {3, 1, u"b"}}));
    EXPECT_FALSE(history.Apply(*document, 0, {{0, 0, u"a"}}));
    EXPECT_FALSE(history.Apply(*document, 2, {{1, 1, u"a"}}));
    EXPECT_EQ(document->Cell(0, 1, 1), u"1");
    EXPECT_FALSE(history.CanUndo(0));
    // A step that changes nothing is no step.
    EXPECT_TRUE(history.Apply(*document, 0, {{1, 1, u"1"}}));
    EXPECT_FALSE(history.CanUndo(0));
}

TEST(TableEditHistory, UnsavedEditsFollowUndoAndRedo) {
    auto document = CTableDocument::Read(DecodeText(kTwoTables));
    CTableEditHistory history;
    history.Reset(2);
    EXPECT_FALSE(history.HasUnsavedEdits());
    history.Apply(*document, 0, {{1, 1, u"a"}});
    history.Apply(*document, 1, {{1, 1, u"b"}});
    EXPECT_TRUE(history.HasUnsavedEdits());
    history.Undo(*document, 0);
    EXPECT_TRUE(history.HasUnsavedEdits());
    history.Undo(*document, 1);
    EXPECT_FALSE(history.HasUnsavedEdits());
    EXPECT_EQ(Saved(*document), kTwoTables);  // every edit taken back: the file as it was

    history.Redo(*document, 0);
    history.MarkSaved();
    EXPECT_FALSE(history.HasUnsavedEdits());
    history.Undo(*document, 0);
    EXPECT_TRUE(history.HasUnsavedEdits());  // back behind the save
    history.Redo(*document, 0);
    EXPECT_FALSE(history.HasUnsavedEdits());

    // A new step after undoing past the save can never reach the saved state again.
    history.Undo(*document, 0);
    history.Apply(*document, 0, {{2, 2, u"c"}});
    history.Undo(*document, 0);
    EXPECT_TRUE(history.HasUnsavedEdits());
}

}  // namespace
}  // namespace velquor
