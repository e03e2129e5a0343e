/*
 * Tests how a table document is written back. WriteTable must produce the writer's form. Unedited
 * bytes must stay as they were, while an edited table is rewritten whole in its place. Saves are
 * refused when an edit would read back as other tables or cells, and line ends and the choice
 * between 8-bit and UTF-16 are checked. A shared corpus of real files is read and saved back. Open
 * decodes bytes and reads them into a CTableDocument, and Save asks for the bytes, failing the
 * test on refusal.
 */
#include "tables/table_document.h"
#include "tables/table_scan.h"
#include "tables/table_writer.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

namespace velquor {
namespace {

// Decoding comes first, so 8-bit and UTF-16 files reach the reader the same way.
std::unique_ptr<CTableDocument> Open(const std::string& text) { return CTableDocument::Read(DecodeText(text)); }

std::string Save(const CTableDocument& document) {
    std::string bytes, reason;
    // On refusal the reason is printed and whatever bytes holds is returned, so the caller's
    // comparison also fails.
    EXPECT_TRUE(document.SaveBytes(bytes, reason)) << reason;
    return bytes;
}

// ---- The writer's form.

TEST(TableWriter, WritesTheWorkedExampleBackExactly) {
    // Every framing line carries one tab per column, three here, while the heading and data rows
    // hold their cells with no padding.
    const std::string example =
        "TableStart\tShips\t\t\r\n"
        "ColumnHeadingsStart\tCost\tSpeed\r\n"
        "RowHeadingsStart\t\t\t\r\n"
        "Scout\t10\t5\r\n"
        "Frigate\t25\t3\r\n"
        "TableEnd\t\t\t\r\n"
        "\t\t\t\r\n";
    const std::vector<std::vector<std::string>> cells = {
        {"", "Cost", "Speed"}, {"Scout", "10", "5"}, {"Frigate", "25", "3"}};
    std::string out;
    // Cells come from a callback indexed by row then column; row 0 is the heading row, whose first
    // cell is empty.
    WriteTable<char>(
        out, "Ships", 3, 3, [&](std::size_t r, std::size_t c) { return cells[r][c]; }, TableLineEnd::CrLf);
    EXPECT_EQ(out, example);
}

TEST(TableWriter, OneColumnTable) {
    std::string out;
    WriteTable<char>(
        out, "N", 3, 1, [](std::size_t r, std::size_t) { return std::string(r == 1 ? "a" : "b"); }, TableLineEnd::Lf);
    // The first cell of row 0 is never written: the callback gives "b" there, yet the heading line
    // stops at its keyword.
    EXPECT_EQ(out, "TableStart\tN\nColumnHeadingsStart\nRowHeadingsStart\t\na\nb\nTableEnd\t\n\t\n");
}

// ---- The save rule: what the user did not edit stays byte for byte.

const std::string kDocument =
    "// Ship tables, edit with care\r\n"
    "\r\n"
    "TableStart\tShips\t\t\t\t\r\n"
    "ColumnHeadingsStart\tCost\tSpeed\r\n"
    "Scout\t10\t5\t\t\r\n"
    "RowHeadingsStart\r\n"
    "Frigate\t25\r\n"
    "x\r\n"
    "TableEnd\r\n"
    "\t\t\t\t\t\t\r\n"
    "notes between tables \x85\r\n"
    "TableStart\tArmour\r\n"
    "ColumnHeadingsStart\tValue\r\n"
    "Plate\t3\r\n"
    "TableEnd\t\t\r\n"
    "trailing text";

TEST(TableSaving, UneditedDocumentSavesByteForByte) {
    // The second text uses LF and has no RowHeadingsStart line or padding tabs, so this loose form
    // must also come back unchanged.
    for (const std::string& text :
         {kDocument, std::string("TableStart\tA\nColumnHeadingsStart\tH\na\t1\nTableEnd\n\nrest\n")}) {
        const auto document = Open(text);
        ASSERT_GT(document->TableCount(), 0u);
        EXPECT_EQ(Save(*document), text);
        EXPECT_FALSE(document->HasUnsavedEdits());
    }
}

TEST(TableSaving, EditedTableIsRewrittenInItsPlace) {
    const auto document = Open(kDocument);
    ASSERT_EQ(document->TableCount(), 2u);
    // Indexes are table, row, column, with row 0 the heading row; the RowHeadingsStart line after
    // Scout is no row, so row 2 column 1 is Frigate's 25.
    ASSERT_TRUE(document->SetCell(0, 2, 1, u"30"));
    EXPECT_TRUE(document->HasUnsavedEdits());
    EXPECT_TRUE(document->IsEdited(0));
    EXPECT_FALSE(document->IsEdited(1));
    // Only the Ships table changes. It is rewritten in the writer's form with three columns:
    // Scout's extra tabs go, missing cells become empty, and RowHeadingsStart moves before the
    // first data row. The line of tabs after TableEnd counts as part of the table and shrinks to
    // three tabs, while the comment, the notes and the Armour table keep their bytes.
    const std::string expected =
        "// Ship tables, edit with care\r\n"
        "\r\n"
        "TableStart\tShips\t\t\r\n"
        "ColumnHeadingsStart\tCost\tSpeed\r\n"
        "RowHeadingsStart\t\t\t\r\n"
        "Scout\t10\t5\r\n"
        "Frigate\t30\t\r\n"
        "x\t\t\r\n"
        "TableEnd\t\t\t\r\n"
        "\t\t\t\r\n"
        "notes between tables \x85\r\n"
        "TableStart\tArmour\r\n"
        "ColumnHeadingsStart\tValue\r\n"
        "Plate\t3\r\n"
        "TableEnd\t\t\r\n"
        "trailing text";
    const std::string saved = Save(*document);
    EXPECT_EQ(saved, expected);
    // Saving what was saved, with the same edit made again, changes nothing more.
    const auto again = Open(saved);
    // The cell is changed and changed back; since saved is already in the writer's form, rewriting
    // it must give the same bytes.
    EXPECT_TRUE(again->SetCell(0, 2, 1, u"31"));
    EXPECT_TRUE(again->SetCell(0, 2, 1, u"30"));
    EXPECT_EQ(Save(*again), saved);
}

TEST(TableSaving, EditInALfDocumentIsWrittenWithLf) {
    const auto document = Open("TableStart\tA\nColumnHeadingsStart\tH\na\t1\nTableEnd\n\nrest\n");
    ASSERT_TRUE(document->SetCell(0, 1, 1, u"2"));
    EXPECT_EQ(Save(*document),
              "TableStart\tA\t\nColumnHeadingsStart\tH\nRowHeadingsStart\t\t\na\t2\nTableEnd\t\t\n\t\t\n\nrest\n");
}

TEST(TableSaving, DuplicateNamesStayTwoTablesInTheirPlaces) {
    const std::string text =
        "TableStart\tA\r\nColumnHeadingsStart\tH\r\na\t1\r\nTableEnd\r\n"
        "-\r\n"
        "TableStart\tA\r\nColumnHeadingsStart\tH\r\nb\t2\r\nTableEnd\r\n";
    // Two tables named A stay apart by index; editing the second leaves the first and the "-" line
    // byte for byte.
    const auto document = Open(text);
    ASSERT_EQ(document->TableCount(), 2u);
    EXPECT_EQ(document->Cell(1, 1, 0), u"b");
    ASSERT_TRUE(document->SetCell(1, 1, 1, u"9"));
    EXPECT_EQ(Save(*document),
              "TableStart\tA\r\nColumnHeadingsStart\tH\r\na\t1\r\nTableEnd\r\n"
              "-\r\n"
              "TableStart\tA\t\r\nColumnHeadingsStart\tH\r\nRowHeadingsStart\t\t\r\nb\t9\r\nTableEnd\t\t\r\n\t\t\r\n");
}

TEST(TableSaving, CellEditsAreCheckedAndOnlyRealChangesCount) {
    const auto document = Open(kDocument);
    EXPECT_FALSE(document->SetCell(0, 0, 0, u"x"));  // never written
    EXPECT_FALSE(document->SetCell(0, 5, 0, u"x"));  // past the last row
    EXPECT_FALSE(document->SetCell(0, 0, 3, u"x"));  // past the last column
    EXPECT_FALSE(document->SetCell(2, 0, 1, u"x"));  // no such table
    EXPECT_TRUE(document->SetCell(0, 1, 1, u"10"));  // the text it has
    // Writing the text a cell already has is accepted but is no edit, so the save gives the
    // original bytes.
    EXPECT_FALSE(document->HasUnsavedEdits());
    EXPECT_EQ(Save(*document), kDocument);
    EXPECT_TRUE(document->SetCell(1, 1, 1, u"4"));
    // MarkSaved clears only the unsaved flag, while IsEdited still reports the table as edited.
    document->MarkSaved();
    EXPECT_FALSE(document->HasUnsavedEdits());
    EXPECT_TRUE(document->IsEdited(1));
}

TEST(TableSaving, NothingIsWrittenForADocumentWithoutTables) {
    // The keywords appear only within one line, so no table is found and the save is refused with
    // a reason.
    const auto document = Open("TableStart ColumnHeadingsStart but no table\r\n");
    std::string bytes, reason;
    EXPECT_FALSE(document->SaveBytes(bytes, reason));
    EXPECT_FALSE(reason.empty());
}

TEST(TableSaving, EightBitDocumentRefusesACharacterItCannotStore) {
    const auto document = Open(kDocument);
    // SetCell accepts a character the 8-bit file cannot hold; the refusal comes only when saving.
    ASSERT_TRUE(document->SetCell(1, 1, 1, u"\u0141"));
    std::string bytes, reason;
    EXPECT_FALSE(document->SaveBytes(bytes, reason));
    // The reason quotes the character in UTF-8, where U+0141 is the two bytes C5 81.
    EXPECT_NE(reason.find("\xC5\x81"), std::string::npos) << reason;
}

// Edits whose table, written in the writer's form, would read back as other
// tables or other cells: the save is refused and nothing is written.
struct UnwritableEdit {
    const char* label;
    const char* document;
    std::size_t row;
    std::size_t column;
    std::u16string text;
};

class TableSavingRefusal : public ::testing::TestWithParam<UnwritableEdit> {};

TEST_P(TableSavingRefusal, RefusesAnEditThatWouldNotReadBack) {
    const UnwritableEdit& c = GetParam();
    const auto document = Open(c.document);
    ASSERT_EQ(document->TableCount(), 1u);
    ASSERT_TRUE(document->SetCell(0, c.row, c.column, c.text));
    std::string bytes, reason;
    EXPECT_FALSE(document->SaveBytes(bytes, reason));
    EXPECT_NE(reason.find("would not read back"), std::string::npos) << reason;
}

// Row 0 holds headings x and y; rows 1 and 2 are r1 and r2, with column 0 as their row headings.
constexpr const char* kSmallTable =
    "TableStart\tA\r\nColumnHeadingsStart\tx\ty\r\nRowHeadingsStart\r\nr1\t1\t2\r\nr2\t3\t4\r\nTableEnd\r\n";

// Each label names the text that, once written in the writer's form, would be read as structure
// instead of cell content.
INSTANTIATE_TEST_SUITE_P(Edits, TableSavingRefusal,
                         ::testing::Values(UnwritableEdit{"CellHoldingTableEnd", kSmallTable, 1, 1, u"TableEnd"},
                                           UnwritableEdit{"CellHoldingATab", kSmallTable, 1, 1, u"a\tb"},
                                           UnwritableEdit{"CellHoldingALineEnd", kSmallTable, 2, 0, u"a\r\nb"},
                                           UnwritableEdit{"CellReadingRowHeadingsStart", kSmallTable, 2, 1,
                                                          u"RowHeadingsStart"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TableSaving, AnOrdinaryEditStillReadsBack) {
    const auto document = Open(kSmallTable);
    // A keyword at the start of a cell that is not a row's first cell does not stop the save and
    // reads back whole.
    ASSERT_TRUE(document->SetCell(0, 2, 2, u"TableStart is only a word here"));
    const auto again = Open(Save(*document));
    EXPECT_EQ(again->Cell(0, 2, 2), u"TableStart is only a word here");
}

std::string Utf16(const std::u16string& text) { return EncodeUtf16LittleEndian(text); }

// ---- Saving never changes how the rest of the document reads.

// The text of a document as its reader takes it: the line ends it is read
// with and every table's name and cells.
struct DocumentReading {
    TableLineEnd lineEnd = TableLineEnd::CrLf;
    std::vector<std::u16string> names;
    std::vector<std::vector<std::vector<std::u16string>>> cells;  // table, row, column
};

// The line end comes from the decoded units or bytes, whichever the file was read as, so a save
// that turns an LF document into a CR LF one shows up here.
DocumentReading ReadingOf(const std::string& file) {
    const TextContent content = DecodeText(file);
    DocumentReading reading;
    reading.lineEnd =
        content.WasUtf16() ? DocumentLineEnd<char16_t>(content.units) : DocumentLineEnd<char>(content.bytes);
    const auto document = CTableDocument::Read(content);
    for (std::size_t t = 0; t < document->TableCount(); ++t) {
        reading.names.push_back(document->Name(t));
        // emplace_back makes RowCount empty rows, which are then filled column by column.
        auto& rows = reading.cells.emplace_back(document->RowCount(t));
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < document->ColumnCount(t); ++c) rows[r].push_back(document->Cell(t, r, c));
    }
    return reading;
}

struct CrEdit {
    const char* label;
    std::string document;
    std::size_t table, row, column;
    std::u16string text;
};

class LoneCarriageReturn : public ::testing::TestWithParam<CrEdit> {};

// A CR in a document read with LF alone must not meet a written LF: the CR LF
// it would make turns the next reading into a CR LF one, with other tables.
TEST_P(LoneCarriageReturn, SavedDocumentReadsAsTheEditedOne) {
    const CrEdit& c = GetParam();
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16" : "8-bit");
        // Widening each byte to char16_t keeps the ASCII test text as the same characters in
        // UTF-16.
        std::u16string units(c.document.begin(), c.document.end());
        // U+0141 has no 8-bit form, so the UTF-16 file stays UTF-16 when saved and both encodings
        // are tested.
        const std::string file = wide ? Utf16(units + u"\u0141") : c.document;
        const auto document = Open(file);
        ASSERT_TRUE(document->SetCell(c.table, c.row, c.column, c.text));
        const std::string saved = Save(*document);

        DocumentReading expected = ReadingOf(file);
        ASSERT_LT(c.table, expected.cells.size());
        // The expected reading is the original with just the edited cell replaced; line end, names
        // and cells must all match after the save.
        expected.cells[c.table][c.row][c.column] = c.text;
        const DocumentReading again = ReadingOf(saved);
        EXPECT_EQ(again.lineEnd, expected.lineEnd);
        EXPECT_EQ(again.names, expected.names);
        EXPECT_EQ(again.cells, expected.cells);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saving, LoneCarriageReturn,
    ::testing::Values(
        // The heading row "\t\t\t\r\t": its last cell is a lone CR.
        CrEdit{"Minimised", "TableStart\n\t\t\t\r\t\nTableEnd", 0, 0, 2, u"Edited"},
        CrEdit{"CrEndsTheLastCellOfARow", "TableStart\tA\nColumnHeadingsStart\tH\tI\na\t1\tx\r\t\nTableEnd\n", 0, 1, 1,
               u"2"},
        CrEdit{"CrEndsAnotherRow", "TableStart\tA\nColumnHeadingsStart\tH\na\tx\r\t\nb\t2\nTableEnd\n", 0, 2, 1, u"3"},
        CrEdit{"CrEndsAHeading", "TableStart\tA\nColumnHeadingsStart\tG\tH\r\t\na\t1\nTableEnd\n", 0, 0, 1, u"F"},
        CrEdit{"RowHeadingEndsInCr", "TableStart\tA\nColumnHeadingsStart\nx\r\t\ny\nTableEnd\n", 0, 2, 0, u"z"},
        CrEdit{"EditedRowHeadingEndsInCr", "TableStart\tA\nColumnHeadingsStart\nx\ny\nTableEnd\n", 0, 1, 0, u"w\r"},
        CrEdit{"EditEndsInCr", "TableStart\tA\nColumnHeadingsStart\tH\na\t1\nTableEnd\n", 0, 1, 1, u"2\r"},
        CrEdit{"SecondTableAfterTheEditedOne",
               "TableStart\tA\nColumnHeadingsStart\tH\na\t1\r\t\nTableEnd\n\nTableStart\tB\nColumnHeadingsStart\tH\n"
               "b\t2\nTableEnd\n",
               0, 1, 0, u"c"},
        CrEdit{"CrLfDocumentKeepsACrBeforeItsLineEnd",
               "TableStart\tA\r\nColumnHeadingsStart\tH\r\na\tx\r\r\nTableEnd\r\n", 0, 1, 0, u"b"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TableSaving, RefusesAnEditThatWouldGiveALfDocumentACrLf) {
    const auto document = Open("TableStart\tA\nColumnHeadingsStart\tH\na\t1\nTableEnd\n");
    // The cell holds CR LF; written into an LF document it would make the reader take the whole
    // file as CR LF.
    ASSERT_TRUE(document->SetCell(0, 1, 1, u"x\r\ny"));
    std::string bytes, reason;
    EXPECT_FALSE(document->SaveBytes(bytes, reason));
    EXPECT_NE(reason.find("would not read back"), std::string::npos) << reason;
}

TEST(TableSaving, Utf16DocumentIsSavedAsEightBitWhenEveryCharacterFits) {
    const std::u16string text = u"TableStart\tA\r\nColumnHeadingsStart\t\u20AC\r\nx\t\u00E9\r\nTableEnd\r\n";
    const auto document = Open(Utf16(text));
    EXPECT_TRUE(document->WasUtf16());
    // Unedited, the UTF-16 text is saved in 8-bit form since every character fits: the euro sign
    // becomes 0x80 and é becomes 0xE9.
    EXPECT_EQ(Save(*document), "TableStart\tA\r\nColumnHeadingsStart\t\x80\r\nx\t\xE9\r\nTableEnd\r\n");
    // One character the code page lacks keeps the whole file UTF-16.
    ASSERT_TRUE(document->SetCell(0, 1, 1, u"\u0141"));
    // Once edited, the table is rewritten in the writer's form, and the whole file stays UTF-16.
    EXPECT_EQ(Save(*document), Utf16(u"TableStart\tA\t\r\nColumnHeadingsStart\t\u20AC\r\nRowHeadingsStart\t\t\r\nx\t"
                                     u"\u0141\r\nTableEnd\t\t\r\n\t\t\r\n"));
    const auto wide = Open(Utf16(u"TableStart\t\u0141\r\nColumnHeadingsStart\r\nTableEnd"));
    // A UTF-16 file whose table name has no 8-bit form comes back unchanged.
    EXPECT_EQ(Save(*wide), Utf16(u"TableStart\t\u0141\r\nColumnHeadingsStart\r\nTableEnd"));
}

// ---- Real table documents written by others.

TEST(TableCorpus, EveryDocumentReadsAndSavesBackUnchanged) {
    // The test is skipped, not failed, when the corpus is absent.
    const auto shared = test::SharedFolder();
    if (!shared) GTEST_SKIP() << "the shared corpus is absent";
    const std::filesystem::path folder = *shared / "corpus" / "tables" / "supremacy-botf2";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no table documents in the corpus";
    // Table count for each file; files with none are only read, since saving a document without
    // tables is refused.
    const std::map<std::string, std::size_t> expectedTables = {
        {"UniverseTables.txt", 13},  {"EnumStrings.txt", 11}, {"LeaderTables.txt", 7},      {"ResourceTables.txt", 6},
        {"MoraleTables.txt", 5},     {"ShipTables.txt", 3},   {"BonusDescriptions.txt", 2}, {"DiplomacyTables.txt", 2},
        {"GameOptionTables.txt", 1}, {"StarNames.txt", 0},    {"NebulaNames.txt", 0}};
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = test::ReadFileBytes(entry.path());
        const auto document = Open(bytes);
        ++seen;
        // An unlisted .txt file fails here, and seen must equal the map's size, so every listed
        // file must be present.
        ASSERT_EQ(expectedTables.count(name), 1u);
        EXPECT_EQ(document->TableCount(), expectedTables.at(name));
        if (document->TableCount() == 0) continue;
        EXPECT_EQ(Save(*document), bytes);

        // Edit the last data cell of the first table: it reads back, and every other table is as it was.
        const std::size_t rows = document->RowCount(0), columns = document->ColumnCount(0);
        // More than one row means a data row exists below the heading row.
        ASSERT_GT(rows, 1u);
        ASSERT_TRUE(document->SetCell(0, rows - 1, columns - 1, u"edited"));
        // Every table, the edited one included, must read back with the names and cells the
        // document now holds.
        const auto reread = Open(Save(*document));
        ASSERT_EQ(reread->TableCount(), document->TableCount());
        for (std::size_t t = 0; t < document->TableCount(); ++t) {
            ASSERT_EQ(reread->Name(t), document->Name(t));
            ASSERT_EQ(reread->RowCount(t), document->RowCount(t));
            for (std::size_t r = 0; r < document->RowCount(t); ++r)
                for (std::size_t c = 0; c < document->ColumnCount(t); ++c)
                    ASSERT_EQ(reread->Cell(t, r, c), document->Cell(t, r, c)) << t << " " << r << " " << c;
        }
    }
    EXPECT_EQ(seen, expectedTables.size());
}

}  // namespace
}  // namespace velquor
