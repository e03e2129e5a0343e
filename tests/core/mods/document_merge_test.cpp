// The merged copy of several changed copies of a document, byte for byte.

#include "core/mods/document_merge.h"

#include "table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velquor {
namespace {

// A table "Ships" in the writer's form, after a comment line.
std::string Ships(const std::string& headings, const std::vector<std::string>& rows,
                  const std::string& comment = "// ships") {
    // Each document starts with a comment line, so a side can change text outside the table as
    // well as its cells.
    return comment + "\r\n" + test::WritersFormTable("Ships", headings, rows);
}

// Three rows; every side below is a copy of this with some rows, cells, columns or tables changed.
const std::string kOriginal = Ships("Cost\tSpeed", {"Scout\t10\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});

// Every side is given a copy; prefer is the index of the side that wins a clash, and without it
// the later side wins.
DocumentMerge Merge(const std::optional<std::string>& original, const std::vector<std::string>& sides,
                    std::optional<std::size_t> prefer = std::nullopt) {
    const CThreeWayComparison comparison(original, std::vector<std::optional<std::string>>(sides.begin(), sides.end()));
    MergeChoices choices;
    choices.preferredSide = prefer;
    return MergeCopies(comparison, choices);
}

// cheaperScout and dearerScout clash on Scout's Cost; fasterScout changes Speed in the same row
// without clashing; noFrigate and dearerFrigate give a removed row that another side changed.
TEST(DocumentMerge, TablesByCells) {
    const std::string cheaperScout = Ships("Cost\tSpeed", {"Scout\t11\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});
    const std::string dearerScout = Ships("Cost\tSpeed", {"Scout\t12\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});
    const std::string fasterScout = Ships("Cost\tSpeed", {"Scout\t10\t6", "Frigate\t25\t3", "Cruiser\t60\t2"});
    const std::string noFrigate = Ships("Cost\tSpeed", {"Scout\t10\t5", "Cruiser\t60\t2"});
    const std::string dearerFrigate = Ships("Cost\tSpeed", {"Scout\t10\t5", "Frigate\t26\t3", "Cruiser\t60\t2"});
    // In "a preferred side that changed nothing settles nothing", side 2 is the original, so the
    // clash still goes to dearerScout, the later of the sides that changed the cell.
    struct Case {
        const char* name;
        std::vector<std::string> sides;
        std::optional<std::size_t> prefer;
        // In the columns case the original's Cost and Speed come first, then Crew from side 0 and
        // Shields from side 1, in side order, even though side 1 put Shields first.
        std::string merged;
    } cases[] = {
        {"one side", {cheaperScout, kOriginal}, {}, cheaperScout},
        {"both the same", {cheaperScout, cheaperScout}, {}, cheaperScout},
        {"a conflict goes to the later side", {cheaperScout, dearerScout}, {}, dearerScout},
        {"or to the side preferred", {cheaperScout, dearerScout, kOriginal}, 0, cheaperScout},
        {"a preferred side that changed nothing settles nothing",
         {cheaperScout, dearerScout, kOriginal},
         2,
         dearerScout},
        {"cells of one row from two sides",
         {cheaperScout, fasterScout},
         {},
         Ships("Cost\tSpeed", {"Scout\t11\t6", "Frigate\t25\t3", "Cruiser\t60\t2"})},
        {"rows added at one place kept in side order",
         {Ships("Cost\tSpeed", {"Scout\t10\t5", "Corvette\t15\t4", "Frigate\t25\t3", "Cruiser\t60\t2"}),
          Ships("Cost\tSpeed", {"Scout\t10\t5", "Destroyer\t40\t3", "Frigate\t25\t3", "Cruiser\t60\t2"})},
         {},
         Ships("Cost\tSpeed",
               {"Scout\t10\t5", "Corvette\t15\t4", "Destroyer\t40\t3", "Frigate\t25\t3", "Cruiser\t60\t2"})},
        {"a removed row changed by a later side stays", {noFrigate, dearerFrigate}, {}, dearerFrigate},
        {"a removed row changed by an earlier side goes", {dearerFrigate, noFrigate}, {}, noFrigate},
        {"a removed row and another change",
         {noFrigate, cheaperScout},
         {},
         Ships("Cost\tSpeed", {"Scout\t11\t5", "Cruiser\t60\t2"})},
        {"columns added by both, the original's first",
         {Ships("Cost\tSpeed\tCrew", {"Scout\t10\t5\t2", "Frigate\t25\t3\t40", "Cruiser\t60\t2\t300"}),
          Ships("Shields\tCost\tSpeed", {"Scout\t0\t10\t5", "Frigate\t1\t25\t3", "Cruiser\t2\t60\t2"})},
         {},
         // The "TableStart" and "TableEnd" lines the sides share; the headings in the writer's form.
         "// ships\r\nTableStart\tShips\t\t\t\r\nColumnHeadingsStart\tCost\tSpeed\tCrew\tShields\r\n"
         "RowHeadingsStart\t\t\t\t\t\r\nScout\t10\t5\t2\t0\r\nFrigate\t25\t3\t40\t1\r\nCruiser\t60\t2\t300\t2\r\n"
         "TableEnd\t\t\t\t\r\n\t\t\t\t\r\n"},
        {"the comment of one side, a cell of the other",
         {Ships("Cost\tSpeed", {"Scout\t10\t5", "Frigate\t25\t3", "Cruiser\t60\t2"}, "// mine"), cheaperScout},
         {},
         Ships("Cost\tSpeed", {"Scout\t11\t5", "Frigate\t25\t3", "Cruiser\t60\t2"}, "// mine")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Merge(kOriginal, c.sides, c.prefer).bytes, c.merged);
    }
}

TEST(DocumentMerge, RowsKeepTheirBytesWhereTheyCan) {
    // A row takes the bytes of the one side that changed them (x, y); a row
    // merged from two sides is written anew (z).
    const std::string original =
        "TableStart\tT\r\nColumnHeadingsStart\tA\tB\r\nRowHeadingsStart\r\n"
        "x\t1\t2\t\t\r\ny\t3\t4\t\r\nz\t5\t6\r\nTableEnd\r\n";
    const std::string a =
        "TableStart\tT\r\nColumnHeadingsStart\tA\tB\r\nRowHeadingsStart\r\n"
        "x\t1\t2\t\t\r\ny\t9\t4\t\t\t\r\nz\t7\t6\r\nTableEnd\r\n";
    const std::string b =
        "TableStart\tT\r\nColumnHeadingsStart\tA\tB\r\nRowHeadingsStart\r\n"
        "x\t1\t2\r\ny\t3\t4\t\r\nz\t5\t8\t\r\nTableEnd\r\n";
    // x was changed only by b, which dropped its trailing tabs, so it keeps b's bytes; y keeps a's
    // bytes with three trailing tabs; z, changed in A by a and in B by b, is written anew as z, 7,
    // 8 without b's trailing tab.
    EXPECT_EQ(Merge(original, {a, b}).bytes,
              "TableStart\tT\r\nColumnHeadingsStart\tA\tB\r\nRowHeadingsStart\r\n"
              "x\t1\t2\r\ny\t9\t4\t\t\t\r\nz\t7\t8\r\nTableEnd\r\n");
}

TEST(DocumentMerge, TablesAddedAndRemoved) {
    // A one-row table in the writer's form, ending with a TableEnd line and a line of tabs alone;
    // appended to kOriginal it becomes a second table.
    const std::string boats =
        "TableStart\tBoats\r\nColumnHeadingsStart\tCost\r\nRowHeadingsStart\t\t\r\nRaft\t1\r\nTableEnd\t\t\r\n\t\t\r\n";
    const std::string carts =
        "TableStart\tCarts\r\nColumnHeadingsStart\tCost\r\nRowHeadingsStart\t\t\r\nCart\t2\r\nTableEnd\t\t\r\n\t\t\r\n";
    // Tables added at the end by each side: both kept, in side order.
    EXPECT_EQ(Merge(kOriginal, {kOriginal + boats, kOriginal + carts}).bytes, kOriginal + boats + carts);
    // A table removed by one side, left alone by the other: removed.
    EXPECT_EQ(Merge(kOriginal + boats, {kOriginal, kOriginal + boats}).bytes, kOriginal);
    // Removed by one, changed by the other: the later side settles it.
    const std::string boats2 =
        "TableStart\tBoats\r\nColumnHeadingsStart\tCost\r\nRowHeadingsStart\t\t\r\nRaft\t3\r\nTableEnd\t\t\r\n\t\t\r\n";
    // Side 0 removes Boats and side 1 changes Raft's cost to 3; side 1 is later, so Boats stays
    // with its change, and the settled record says the table was kept on side 1's word.
    const DocumentMerge kept = Merge(kOriginal + boats, {kOriginal, kOriginal + boats2});
    EXPECT_EQ(kept.bytes, kOriginal + boats2);
    ASSERT_EQ(kept.settled.size(), 1u);
    EXPECT_EQ(kept.settled[0].conflict.kind, ComparisonConflict::Kind::Table);
    EXPECT_TRUE(kept.settled[0].kept);
    EXPECT_EQ(kept.settled[0].side, 1u);
    // With the sides swapped, the later side removes Boats and the merge drops it.
    EXPECT_EQ(Merge(kOriginal + boats, {kOriginal + boats2, kOriginal}).bytes, kOriginal);
}

TEST(DocumentMerge, SettledConflictsAndValuesGiven) {
    const std::string a = Ships("Cost\tSpeed", {"Scout\t11\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});
    const std::string b = Ships("Cost\tSpeed", {"Scout\t12\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});
    // Both sides change Scout's Cost, to 11 and 12, so MergeCopies without choices settles one
    // Cell conflict for side 1, the later one, with its value "12".
    const CThreeWayComparison comparison(kOriginal, {a, b});
    const DocumentMerge merged = MergeCopies(comparison);
    ASSERT_EQ(merged.settled.size(), 1u);
    EXPECT_EQ(merged.settled[0].conflict.kind, ComparisonConflict::Kind::Cell);
    EXPECT_EQ(merged.settled[0].value, u"12");
    EXPECT_EQ(merged.settled[0].side, 1u);

    MergeChoices choices;
    const ComparisonConflict& cell = merged.settled[0].conflict;
    // cellValues is keyed by the conflict's table, row and column; a value given there replaces
    // either side's value, and the settled record shows it with side kNoPart because no side
    // supplied it.
    choices.cellValues[{cell.table, cell.row, cell.column}] = u"99";
    const DocumentMerge given = MergeCopies(comparison, choices);
    EXPECT_EQ(given.bytes, Ships("Cost\tSpeed", {"Scout\t99\t5", "Frigate\t25\t3", "Cruiser\t60\t2"}));
    EXPECT_EQ(given.settled[0].value, u"99");
    EXPECT_EQ(given.settled[0].side, kNoPart);

    // A value an 8-bit file's code page cannot hold makes no document.
    choices.cellValues[{cell.table, cell.row, cell.column}] = u"\u4E00";
    const DocumentMerge unfit = MergeCopies(comparison, choices);
    // On failure bytes stays empty and failure holds the reason.
    EXPECT_TRUE(unfit.bytes.empty());
    EXPECT_NE(unfit.failure.find("cannot be stored"), std::string::npos) << unfit.failure;
}

TEST(DocumentMerge, TextsByLines) {
    const std::string text = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n";
    // Side 0 changes line two and side 1 changes line four, so changes on separate lines combine.
    EXPECT_EQ(Merge(text, {"one\r\nTWO\r\nthree\r\nfour\r\nfive\r\n", "one\r\ntwo\r\nthree\r\nFOUR\r\nfive\r\n"}).bytes,
              "one\r\nTWO\r\nthree\r\nFOUR\r\nfive\r\n");
    // Neighbouring lines changed by different sides are both kept.
    EXPECT_EQ(Merge(text, {"one\r\nTWO\r\nthree\r\nfour\r\nfive\r\n", "one\r\ntwo\r\nTHREE\r\nfour\r\nfive\r\n"}).bytes,
              "one\r\nTWO\r\nTHREE\r\nfour\r\nfive\r\n");
    // Sides 0 and 2 both change line two, to "2" and "zwei", while side 1 only appends "six": the
    // clash goes to side 2, the later one, the appended line is kept, and one conflict is recorded
    // as settled.
    const DocumentMerge clash = Merge(
        text, {"one\r\n2\r\nthree\r\nfour\r\nfive\r\n", text + "six\r\n", "one\r\nzwei\r\nthree\r\nfour\r\nfive\r\n"});
    EXPECT_EQ(clash.bytes, "one\r\nzwei\r\nthree\r\nfour\r\nfive\r\nsix\r\n");
    ASSERT_EQ(clash.settled.size(), 1u);
    EXPECT_EQ(clash.settled[0].side, 2u);
    // With side 0 preferred, its "2" wins the same clash.
    EXPECT_EQ(
        Merge(text, {"one\r\n2\r\nthree\r\nfour\r\nfive\r\n", "one\r\nzwei\r\nthree\r\nfour\r\nfive\r\n"}, 0).bytes,
        "one\r\n2\r\nthree\r\nfour\r\nfive\r\n");
}

TEST(DocumentMerge, CopiesThatAreAllTheSameMergeIntoThatCopy) {
    // Documents whose bytes the writer would not make, against another original.
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("T\0a\0b\0\r\0\n\0", 10) + "x";
    // Among them are a table, LF-only lines, a RowHeadingsStart inside a cell, two tables named T,
    // a bare CR, text with no table, UTF-16 with a byte-order mark and an odd trailing byte, and
    // an empty document.
    const std::vector<std::string> copies = {
        Ships("Cost\tSpeed", {"Scout\t11\t5", "Frigate\t25\t3"}),
        "TableStart\tT\nColumnHeadingsStart\tA\nx\t1\nRowHeadingsStart\t\ny\t2\t\t\nTableEnd\nnotes\n",
        "TableStart\tT\r\nColumnHeadingsStart\tA\r\nx\tRowHeadingsStart\r\n\t1\r\nTableEnd",
        "TableStart\tT\r\nTableEnd\r\nTableStart\tT\r\nColumnHeadingsStart\tB\r\nTableEnd\r\n",
        "TableStart\tT\rColumnHeadingsStart\r\n",
        "no tables\r\nat all",
        utf16,
        "",
    };
    // Against kOriginal, an unrelated text or no original at all, one copy or three identical ones
    // must come back unchanged, byte for byte.
    for (const std::string& copy : copies) {
        for (const std::optional<std::string>& original :
             {std::optional<std::string>(kOriginal), std::optional<std::string>("text\n"),
              std::optional<std::string>()}) {
            EXPECT_EQ(Merge(original, {copy}).bytes, copy);
            EXPECT_EQ(Merge(original, {copy, copy, copy}).bytes, copy);
        }
    }
}

TEST(DocumentMerge, AWideTableMergedRowByRowStaysWithinBounds) {
    // Every row merged from two sides is written with all 20000 columns: far
    // more than the copies hold, so no document is made.
    std::string headings = "C0";
    // There are 20000 columns, C0 to C19999, but each row holds values only for C0 and C1.
    for (int c = 1; c < 20000; ++c) headings += "\tC" + std::to_string(c);
    std::vector<std::string> rows, a, b;
    // In every row side a changes C0 from 1 to 3 and side b changes C1 from 2 to 4, so all 1000
    // rows merge from two sides: 1000 times 20000 makes 20 million cells to write.
    for (int r = 0; r < 1000; ++r) {
        const std::string heading = "r" + std::to_string(r);
        rows.push_back(heading + "\t1\t2");
        a.push_back(heading + "\t3\t2");
        b.push_back(heading + "\t1\t4");
    }
    const DocumentMerge merged = Merge(Ships(headings, rows), {Ships(headings, a), Ships(headings, b)});
    // The merge reports a failure and returns no bytes at all.
    EXPECT_FALSE(merged.failure.empty());
    EXPECT_TRUE(merged.bytes.empty());
    // Two rows are well within bounds.
    rows.resize(2), a.resize(2), b.resize(2);
    // Two such rows come to 40000 cells.
    EXPECT_TRUE(Merge(Ships(headings, rows), {Ships(headings, a), Ships(headings, b)}).failure.empty());
}

TEST(DocumentMerge, EncodingOfMixedCopies) {
    // The form of the sides that changed the file; where they differ, the
    // later side's, 8-bit where the code page holds every character.
    const auto utf16 = [](const std::string& text) {
        // Little-endian UTF-16 with a byte-order mark, each character followed by a zero byte,
        // which fits the ASCII texts used here.
        std::string out = "\xFF\xFE";
        for (char c : text) out += std::string{c, '\0'};
        return out;
    };
    const std::string original = "one\r\ntwo\r\n";
    // Only side 0 changes the file, so its UTF-16 form is kept.
    EXPECT_EQ(Merge(original, {utf16("one\r\nTWO\r\n"), original}).bytes, utf16("one\r\nTWO\r\n"));
    // Both sides change the file and the later one is 8-bit, so the merged text is 8-bit; every
    // one of its ASCII characters fits the code page.
    EXPECT_EQ(Merge(original, {utf16("one\r\nTWO\r\n"), original + "three\r\n"}).bytes, "one\r\nTWO\r\nthree\r\n");
    // Here the later side is UTF-16, so the result is UTF-16 too.
    EXPECT_EQ(Merge(original, {original + "three\r\n", utf16("one\r\nTWO\r\n")}).bytes,
              utf16("one\r\nTWO\r\nthree\r\n"));
    // UTF-16 table documents merge cell by cell as 8-bit ones do.
    const std::string cheaper = Ships("Cost\tSpeed", {"Scout\t11\t5", "Frigate\t25\t3", "Cruiser\t60\t2"});
    const std::string faster = Ships("Cost\tSpeed", {"Scout\t10\t6", "Frigate\t25\t3", "Cruiser\t60\t2"});
    EXPECT_EQ(Merge(utf16(kOriginal), {utf16(cheaper), utf16(faster)}).bytes,
              utf16(Ships("Cost\tSpeed", {"Scout\t11\t6", "Frigate\t25\t3", "Cruiser\t60\t2"})));
    // The later side, faster, is 8-bit, so a table merged from a UTF-16 side and an 8-bit side
    // comes out 8-bit.
    EXPECT_EQ(Merge(kOriginal, {utf16(cheaper), faster}).bytes,
              Ships("Cost\tSpeed", {"Scout\t11\t6", "Frigate\t25\t3", "Cruiser\t60\t2"}));
}

}  // namespace
}  // namespace velquor
