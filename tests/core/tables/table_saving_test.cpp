/*
 * Tests how table documents are written and saved: WriteTable's line form, and CTableDocument's
 * rule that unedited text stays byte for byte while an edited row is rewritten in place. Open
 * decodes bytes with DecodeText before reading, and Save calls SaveBytes and expects it to
 * succeed. ChangedLines and ReadingOf compare a file with its saved form, line by line and as a
 * full reading. Further cases cover edits that are refused because their row would not read back,
 * the choice between 8-bit and UTF-16 output, and a round trip over a folder of real documents.
 */
#include "core/tables/table_document.h"
#include "core/tables/table_scan.h"
#include "core/tables/table_writer.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

namespace velquor {
namespace {

// DecodeText decides from the bytes whether the text is 8-bit or UTF-16, so UTF-16 files built by
// the helpers below open through this same path.
std::unique_ptr<CTableDocument> Open(const std::string& text) { return CTableDocument::Read(DecodeText(text)); }

std::string Save(const CTableDocument& document) {
    std::string bytes, reason;
    // EXPECT rather than ASSERT, so a failed save still returns whatever bytes holds and the
    // caller's comparison fails too.
    EXPECT_TRUE(document.SaveBytes(bytes, reason)) << reason;
    return bytes;
}

// ---- The writer's form.

TEST(TableWriter, WritesTheWorkedExampleBackExactly) {
    // The writer's form for 3 columns: the "TableStart", "RowHeadingsStart" and "TableEnd" lines
    // each carry 3 tabs, and the table is followed by one line of 3 tabs alone.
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
    // The arguments are 3 rows and 3 columns; row 0 is the heading row, and cell (0, 0) is never
    // asked for its text.
    WriteTable<char>(
        out, "Ships", 3, 3, [&](std::size_t r, std::size_t c) { return cells[r][c]; }, TableLineEnd::CrLf);
    EXPECT_EQ(out, example);
}

TEST(TableWriter, OneColumnTable) {
    std::string out;
    WriteTable<char>(
        out, "N", 3, 1, [](std::size_t r, std::size_t) { return std::string(r == 1 ? "a" : "b"); }, TableLineEnd::Lf);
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

// One CR LF document with text before, between and after its tables (including a byte above 127),
// and one LF document.
TEST(TableSaving, UneditedDocumentSavesByteForByte) {
    for (const std::string& text :
         {kDocument, std::string("TableStart\tA\nColumnHeadingsStart\tH\na\t1\nTableEnd\n\nrest\n")}) {
        const auto document = Open(text);
        ASSERT_GT(document->TableCount(), 0u);
        EXPECT_EQ(Save(*document), text);
        // Reading and then saving records no edit.
        EXPECT_FALSE(document->HasUnsavedEdits());
    }
}

// The lines of a text, each with its line end, that stand between the lines
// two texts begin with and end with alike: what one has there and the other.
std::pair<std::vector<std::string>, std::vector<std::string>> ChangedLines(const std::string& before,
                                                                           const std::string& after) {
    // Each line keeps its LF, so a CR LF line stays one line, and text after the last LF is kept
    // as a last line.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (std::size_t begin = 0; begin < text.size();) {
            const std::size_t feed = text.find('\n', begin);
            const std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
            out.push_back(text.substr(begin, end - begin));
            begin = end;
        }
        return out;
    };
    std::vector<std::string> a = lines(before), b = lines(after);
    std::size_t front = 0;
    while (front < a.size() && front < b.size() && a[front] == b[front]) ++front;
    std::size_t back = 0;
    // back is bounded by what front left, so the shared head and tail never overlap. For {A, B, C}
    // against {A, D, C}: front 1, back 1, result ({B}, {D}).
    while (back < a.size() - front && back < b.size() - front && a[a.size() - 1 - back] == b[b.size() - 1 - back])
        ++back;
    return {std::vector<std::string>(a.begin() + front, a.end() - back),
            std::vector<std::string>(b.begin() + front, b.end() - back)};
}

TEST(TableSaving, EditedRowIsRewrittenInItsPlace) {
    const auto document = Open(kDocument);
    ASSERT_EQ(document->TableCount(), 2u);
    // Row 2 is Frigate: the "RowHeadingsStart" line adds no row, so the rows are headings, Scout,
    // Frigate and x.
    ASSERT_TRUE(document->SetCell(0, 2, 1, u"30"));
    EXPECT_TRUE(document->HasUnsavedEdits());
    EXPECT_TRUE(document->IsEdited(0));
    EXPECT_FALSE(document->IsEdited(1));
    std::string expected = kDocument;
    // The 12 bytes "Frigate\t25\r\n" become a row padded to the table's 3 columns, so an empty
    // third cell and its tab are added.
    expected.replace(expected.find("Frigate\t25\r\n"), 12, "Frigate\t30\t\r\n");
    const std::string saved = Save(*document);
    EXPECT_EQ(saved, expected);
    // Saving what was saved, with the same edit made again, changes nothing more.
    const auto again = Open(saved);
    EXPECT_TRUE(again->SetCell(0, 2, 1, u"31"));
    // The second SetCell brings the cell back to the text the saved file already holds, so the
    // save gives that file unchanged.
    EXPECT_TRUE(again->SetCell(0, 2, 1, u"30"));
    EXPECT_EQ(Save(*again), saved);
}

TEST(TableSaving, EditsTakenBackGiveTheFileBackByteForByte) {
    const auto document = Open(kDocument);
    ASSERT_TRUE(document->SetCell(0, 0, 1, u"Price"));
    ASSERT_TRUE(document->SetCell(0, 1, 2, u"6"));
    ASSERT_TRUE(document->SetCell(0, 2, 1, u"30"));
    // A second edit of the same cell replaces the first.
    ASSERT_TRUE(document->SetCell(0, 2, 1, u"35"));
    ASSERT_TRUE(document->SetCell(1, 1, 0, u"Mail"));
    ASSERT_NE(Save(*document), kDocument);
    // After this, the saved file counts as the one on disk, while IsEdited still compares each
    // table with the text it was read from.
    document->MarkSaved();

    ASSERT_TRUE(document->SetCell(0, 0, 1, u"Cost"));
    ASSERT_TRUE(document->SetCell(0, 1, 2, u"5"));
    ASSERT_TRUE(document->SetCell(0, 2, 1, u"25"));
    // Table 0 holds its original text again, so it counts as unedited even though the saved file
    // held its edits.
    EXPECT_FALSE(document->IsEdited(0));
    // Only table 1's edit is left, so exactly its one row differs from the file as read.
    EXPECT_EQ(ChangedLines(kDocument, Save(*document)),
              std::make_pair(std::vector<std::string>{"Plate\t3\r\n"}, std::vector<std::string>{"Mail\t3\r\n"}));
    ASSERT_TRUE(document->SetCell(1, 1, 0, u"Plate"));
    EXPECT_FALSE(document->IsEdited(1));
    // HasUnsavedEdits compares with the file last saved, which still holds the edits, not with the
    // file as read.
    EXPECT_TRUE(document->HasUnsavedEdits());  // the file on disk has the edits
    EXPECT_EQ(Save(*document), kDocument);
}

TEST(TableSaving, EditInALfDocumentIsWrittenWithLf) {
    const auto document = Open("TableStart\tA\nColumnHeadingsStart\tH\na\t1\nTableEnd\n\nrest\n");
    ASSERT_TRUE(document->SetCell(0, 1, 1, u"2"));
    // A full row of 2 cells gets no padding, and the document's LF stays.
    EXPECT_EQ(Save(*document), "TableStart\tA\nColumnHeadingsStart\tH\na\t2\nTableEnd\n\nrest\n");
}

TEST(TableSaving, DuplicateNamesStayTwoTablesInTheirPlaces) {
    const std::string text =
        "TableStart\tA\r\nColumnHeadingsStart\tH\r\na\t1\r\nTableEnd\r\n"
        "-\r\n"
        "TableStart\tA\r\nColumnHeadingsStart\tH\r\nb\t2\r\nTableEnd\r\n";
    const auto document = Open(text);
    ASSERT_EQ(document->TableCount(), 2u);
    // Tables are addressed by index, so the second "A" is table 1 and only its row is rewritten.
    EXPECT_EQ(document->Cell(1, 1, 0), u"b");
    ASSERT_TRUE(document->SetCell(1, 1, 1, u"9"));
    EXPECT_EQ(Save(*document),
              "TableStart\tA\r\nColumnHeadingsStart\tH\r\na\t1\r\nTableEnd\r\n"
              "-\r\n"
              "TableStart\tA\r\nColumnHeadingsStart\tH\r\nb\t9\r\nTableEnd\r\n");
}

TEST(TableSaving, CellEditsAreCheckedAndOnlyRealChangesCount) {
    const auto document = Open(kDocument);
    EXPECT_FALSE(document->SetCell(0, 0, 0, u"x"));  // never written
    EXPECT_FALSE(document->SetCell(0, 5, 0, u"x"));  // past the last row
    EXPECT_FALSE(document->SetCell(0, 0, 3, u"x"));  // past the last column
    EXPECT_FALSE(document->SetCell(2, 0, 1, u"x"));  // no such table
    // SetCell accepts a cell's own text as an edit but records no change.
    EXPECT_TRUE(document->SetCell(0, 1, 1, u"10"));  // the text it has
    EXPECT_FALSE(document->HasUnsavedEdits());
    EXPECT_EQ(Save(*document), kDocument);
    EXPECT_TRUE(document->SetCell(1, 1, 1, u"4"));
    // MarkSaved clears the unsaved state, yet table 1 still differs from the text it was read
    // from.
    document->MarkSaved();
    EXPECT_FALSE(document->HasUnsavedEdits());
    EXPECT_TRUE(document->IsEdited(1));
}

TEST(TableSaving, NothingIsWrittenForADocumentWithoutTables) {
    // The words are separated by spaces, not tabs, so no table is found and nothing is saved.
    const auto document = Open("TableStart ColumnHeadingsStart but no table\r\n");
    std::string bytes, reason;
    EXPECT_FALSE(document->SaveBytes(bytes, reason));
    EXPECT_FALSE(reason.empty());
}

TEST(TableSaving, EightBitDocumentRefusesACharacterItCannotStore) {
    const auto document = Open(kDocument);
    ASSERT_TRUE(document->SetCell(1, 1, 1, u"\u0141"));
    std::string bytes, reason;
    EXPECT_FALSE(document->SaveBytes(bytes, reason));
    // The reason names the character in UTF-8, here as its two bytes.
    EXPECT_NE(reason.find("\xC5\x81"), std::string::npos) << reason;
}

// Edits whose row, written in the writer's form, would make the document read
// back as other tables or other cells: the save is refused and nothing is
// written.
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
    // SetCell takes the text; the refusal comes only when saving.
    ASSERT_TRUE(document->SetCell(0, c.row, c.column, c.text));
    std::string bytes, reason;
    EXPECT_FALSE(document->SaveBytes(bytes, reason));
    EXPECT_NE(reason.find("would not read back"), std::string::npos) << reason;
}

// Row 0 holds the headings x and y, and rows 1 and 2 are r1 and r2.
constexpr const char* kSmallTable =
    "TableStart\tA\r\nColumnHeadingsStart\tx\ty\r\nRowHeadingsStart\r\nr1\t1\t2\r\nr2\t3\t4\r\nTableEnd\r\n";

INSTANTIATE_TEST_SUITE_P(Edits, TableSavingRefusal,
                         ::testing::Values(UnwritableEdit{"CellHoldingTableEnd", kSmallTable, 1, 1, u"TableEnd"},
                                           UnwritableEdit{"CellHoldingATab", kSmallTable, 1, 1, u"a\tb"},
                                           UnwritableEdit{"CellHoldingALineEnd", kSmallTable, 2, 0, u"a\r\nb"},
                                           UnwritableEdit{"CellReadingRowHeadingsStart", kSmallTable, 2, 1,
                                                          u"RowHeadingsStart"},
                                           // The first tab after "TableStart" begins the heading row: cell (0, 1)
                                           // names the table.
                                           UnwritableEdit{"CellThatNamesTheTable",
                                                          "TableStart\r\n\tA\tH\r\nr\t1\r\nTableEnd\r\n", 0, 1, u"B"},
                                           UnwritableEdit{"OnlyColumnHeadingsStartOfTheFile",
                                                          "TableStart\tA\r\nH\tColumnHeadingsStart\r\nr\t1\r\n"
                                                          "TableEnd\r\n",
                                                          0, 1, u"x"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TableSaving, AnOrdinaryEditStillReadsBack) {
    const auto document = Open(kSmallTable);
    // The word "TableStart" inside longer cell text does not stop the save.
    ASSERT_TRUE(document->SetCell(0, 2, 2, u"TableStart is only a word here"));
    const auto again = Open(Save(*document));
    EXPECT_EQ(again->Cell(0, 2, 2), u"TableStart is only a word here");
}

// The encoding tests expect a file built this way to be read as UTF-16.
std::string Utf16(const std::u16string& text) { return EncodeUtf16LittleEndian(text); }

// ---- Saving never changes how the rest of the document reads.

// The text of a document as its reader takes it: the line ends it is read
// with and every table's name and cells.
struct DocumentReading {
    // A line end stands first because a saved file must keep the reading's line end as well as its
    // cells.
    TableLineEnd lineEnd = TableLineEnd::CrLf;
    std::vector<std::u16string> names;
    std::vector<std::vector<std::vector<std::u16string>>> cells;  // table, row, column
};

DocumentReading ReadingOf(const std::string& file) {
    const TextContent content = DecodeText(file);
    DocumentReading reading;
    // The line end is taken from the decoded text in its own unit width.
    reading.lineEnd =
        content.WasUtf16() ? DocumentLineEnd<char16_t>(content.units) : DocumentLineEnd<char>(content.bytes);
    const auto document = CTableDocument::Read(content);
    for (std::size_t t = 0; t < document->TableCount(); ++t) {
        reading.names.push_back(document->Name(t));
        // One row vector for each of the table's rows, each then filled with ColumnCount cells.
        auto& rows = reading.cells.emplace_back(document->RowCount(t));
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < document->ColumnCount(t); ++c) rows[r].push_back(document->Cell(t, r, c));
    }
    return reading;
}

struct OneEdit {
    const char* label;
    std::string document;
    // The cell that the single edit changes.
    std::size_t table, row, column;
    std::u16string text;
    std::vector<std::string> removed;  // the lines of the file that change
    std::vector<std::string> added;    // what stands there in the file saved
};

class OneEditSaving : public ::testing::TestWithParam<OneEdit> {};

// One edit rewrites its row and nothing else, the file saved reads as the
// edited document (the same line ends, tables and cells but for the edit),
// and taking the edit back gives the file back. A CR in a document read with
// LF alone must not meet a written LF: the CR LF it would make turns the next
// reading into a CR LF one, with other tables.
TEST_P(OneEditSaving, RewritesItsRowAndReadsBackAsEdited) {
    const OneEdit& c = GetParam();
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16" : "8-bit");
        // The last character keeps the UTF-16 document UTF-16.
        const std::string file =
            wide ? Utf16(std::u16string(c.document.begin(), c.document.end()) + u"\u0141") : c.document;
        const auto document = Open(file);
        const std::u16string original = document->Cell(c.table, c.row, c.column);
        ASSERT_TRUE(document->SetCell(c.table, c.row, c.column, c.text));
        const std::string saved = Save(*document);
        // removed and added are 8-bit lines, so only the 8-bit file is compared with them.
        if (!wide) {
            EXPECT_EQ(ChangedLines(file, saved), std::make_pair(c.removed, c.added));
        }

        DocumentReading expected = ReadingOf(file);
        ASSERT_LT(c.table, expected.cells.size());
        // The expected reading is the file's own reading with only the edited cell replaced.
        expected.cells[c.table][c.row][c.column] = c.text;
        const DocumentReading again = ReadingOf(saved);
        EXPECT_EQ(again.lineEnd, expected.lineEnd);
        EXPECT_EQ(again.names, expected.names);
        EXPECT_EQ(again.cells, expected.cells);

        // Putting the original text back must make the table unedited and the save give the file
        // unchanged.
        ASSERT_TRUE(document->SetCell(c.table, c.row, c.column, original));
        EXPECT_FALSE(document->IsEdited(c.table));
        EXPECT_EQ(Save(*document), file);
    }
}

// From the cases: a short row is padded to the table's width, while trailing empty cells already
// on a row are kept. In an LF document a lone CR is cell text. For "EditEndsInCr", the cell "2\r"
// is written as "a\t2\r\t\n": the tab keeps the CR away from the LF, and the empty cell it makes
// adds no column.
INSTANTIATE_TEST_SUITE_P(
    Saving, OneEditSaving,
    ::testing::Values(
        OneEdit{"DataCell", kDocument, 0, 2, 1, u"30", {"Frigate\t25\r\n"}, {"Frigate\t30\t\r\n"}},
        OneEdit{"ColumnHeading",
                kDocument,
                0,
                0,
                2,
                u"Knots",
                {"ColumnHeadingsStart\tCost\tSpeed\r\n"},
                {"ColumnHeadingsStart\tCost\tKnots\r\n"}},
        OneEdit{"RowHeadingOfTheSecondTable", kDocument, 1, 1, 0, u"Mail", {"Plate\t3\r\n"}, {"Mail\t3\r\n"}},
        OneEdit{
            "EmptyCellsAtTheEndKept", kDocument, 0, 1, 0, u"Probe", {"Scout\t10\t5\t\t\r\n"}, {"Probe\t10\t5\t\t\r\n"}},
        OneEdit{"ShortRowPadded", kDocument, 0, 3, 1, u"1", {"x\r\n"}, {"x\t1\t\r\n"}},
        // "RowHeadingsStart" keeps the cells before it for the next line; the
        // row the two lines make is written as one line.
        OneEdit{"RowOfTwoLines",
                "TableStart\tT\r\nColumnHeadingsStart\tH\tI\r\na\tb\tRowHeadingsStart\tz\r\nx\r\nTableEnd\r\n",
                0,
                1,
                2,
                u"c",
                {"a\tb\tRowHeadingsStart\tz\r\n", "x\r\n"},
                {"x\tb\tc\r\n"}},
        // The heading row "\t\t\t\r\t": its last cell is a lone CR.
        OneEdit{"Minimised",
                "TableStart\n\t\t\t\r\t\nTableEnd",
                0,
                0,
                3,
                u"Edited",
                {"\t\t\t\r\t\n"},
                {"\t\t\tEdited\t\n"}},
        OneEdit{"MinimisedEditBesideTheCr",
                "TableStart\n\t\t\t\r\t\nTableEnd",
                0,
                0,
                2,
                u"Edited",
                {"\t\t\t\r\t\n"},
                {"\t\tEdited\t\r\t\n"}},
        OneEdit{"CrEndsTheLastCellOfARow",
                "TableStart\tA\nColumnHeadingsStart\tH\tI\na\t1\tx\r\t\t\nTableEnd\n",
                0,
                1,
                1,
                u"2",
                {"a\t1\tx\r\t\t\n"},
                {"a\t2\tx\r\t\t\n"}},
        OneEdit{"CrEndsAHeading",
                "TableStart\tA\nColumnHeadingsStart\tG\tH\r\t\t\na\t1\nTableEnd\n",
                0,
                0,
                1,
                u"F",
                {"ColumnHeadingsStart\tG\tH\r\t\t\n"},
                {"ColumnHeadingsStart\tF\tH\r\t\t\n"}},
        OneEdit{"RowHeadingEndsInCr",
                "TableStart\tA\nColumnHeadingsStart\nx\r\t\ny\nTableEnd\n",
                0,
                1,
                0,
                u"w\r",
                {"x\r\t\n"},
                {"w\r\t\n"}},
        OneEdit{"EditEndsInCr",
                "TableStart\tA\nColumnHeadingsStart\tH\na\t1\nTableEnd\n",
                0,
                1,
                1,
                u"2\r",
                {"a\t1\n"},
                {"a\t2\r\t\n"}},
        OneEdit{"CrLfDocumentKeepsACrBeforeItsLineEnd",
                "TableStart\tA\r\nColumnHeadingsStart\tH\r\na\tx\r\r\nTableEnd\r\n",
                0,
                1,
                0,
                u"b",
                {"a\tx\r\r\n"},
                {"b\tx\r\r\n"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TableSaving, RefusesAnEditThatWouldGiveALfDocumentACrLf) {
    const auto document = Open("TableStart\tA\nColumnHeadingsStart\tH\na\t1\nTableEnd\n");
    // The LF document would gain a CR LF, and the next reading would then split lines differently.
    ASSERT_TRUE(document->SetCell(0, 1, 1, u"x\r\ny"));
    std::string bytes, reason;
    EXPECT_FALSE(document->SaveBytes(bytes, reason));
    EXPECT_NE(reason.find("would not read back"), std::string::npos) << reason;
}

std::string Utf16BigEndian(const std::u16string& text, const std::string& strayByte = "") {
    TextContent content;
    content.encoding = TextEncoding::Utf16BigEndian;
    content.units = text;
    // The stray byte is part of the content that EncodeAsRead writes out; a save that stays UTF-16
    // has to give it back.
    content.strayByte = strayByte;
    return EncodeAsRead(content);
}

struct EncodingCase {
    const char* label;
    std::string file;
    std::string saved;  // unedited
};

class TableSavingEncoding : public ::testing::TestWithParam<EncodingCase> {};

// A UTF-16 document is saved as 8-bit text when the code page holds every
// character; else it stays UTF-16 as it was read.
TEST_P(TableSavingEncoding, SavesAsTheRuleSays) {
    const auto document = Open(GetParam().file);
    EXPECT_TRUE(document->WasUtf16());
    EXPECT_EQ(Save(*document), GetParam().saved);
}

// The 8-bit form holds both U+20AC and U+00E9, as the bytes 0x80 and 0xE9 in the expected saves
// show.
const std::u16string kFits = u"TableStart\tA\r\nColumnHeadingsStart\t\u20AC\r\nx\t\u00E9\r\nTableEnd\r\n";
// U+0141 has no 8-bit form in these tests, so this document stays UTF-16.
const std::u16string kWide = u"TableStart\t\u0141\r\nColumnHeadingsStart\r\nTableEnd";

// A big-endian file that fits is saved as the same 8-bit text as a little-endian one, without its
// stray byte.
INSTANTIATE_TEST_SUITE_P(
    Utf16, TableSavingEncoding,
    ::testing::Values(EncodingCase{"LittleEndianThatFits", Utf16(kFits),
                                   "TableStart\tA\r\nColumnHeadingsStart\t\x80\r\nx\t\xE9\r\nTableEnd\r\n"},
                      EncodingCase{"BigEndianThatFits", Utf16BigEndian(kFits, "\x07"),
                                   "TableStart\tA\r\nColumnHeadingsStart\t\x80\r\nx\t\xE9\r\nTableEnd\r\n"},
                      EncodingCase{"LittleEndianStays", Utf16(kWide), Utf16(kWide)},
                      EncodingCase{"BigEndianStaysWithItsStrayByte", Utf16BigEndian(kWide, "\x07"),
                                   Utf16BigEndian(kWide, "\x07")},
                      // As 8-bit text it would begin with the bytes 255, 254 and read as UTF-16.
                      EncodingCase{"EightBitFormWouldBeginWithAMark", Utf16(u"\u00FF\u00FE" + kFits),
                                   Utf16(u"\u00FF\u00FE" + kFits)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TableSaving, EditedUtf16DocumentKeepsItsByteOrder) {
    // kFits with the cell (1, 1) set to U+0141.
    const std::u16string edited = u"TableStart\tA\r\nColumnHeadingsStart\t\u20AC\r\nx\t\u0141\r\nTableEnd\r\n";
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const auto document = Open(big ? Utf16BigEndian(kFits, "\x07") : Utf16(kFits));
        // One character the code page lacks keeps the whole file UTF-16.
        ASSERT_TRUE(document->SetCell(0, 1, 1, u"\u0141"));
        EXPECT_EQ(Save(*document), big ? Utf16BigEndian(edited, "\x07") : Utf16(edited));
        ASSERT_TRUE(document->SetCell(0, 1, 1, u"\u00E9"));
        // Once the cell is set back to U+00E9, every character fits again and the save is 8-bit.
        EXPECT_EQ(Save(*document), "TableStart\tA\r\nColumnHeadingsStart\t\x80\r\nx\t\xE9\r\nTableEnd\r\n");
    }
}

// ---- Real table documents written by others.

TEST(TableCorpus, EveryDocumentReadsAndSavesBackUnchanged) {
    const auto shared = test::SharedFolder();
    // The test is skipped, not failed, when the shared folder or the table documents are missing.
    if (!shared) GTEST_SKIP() << "the shared corpus is absent";
    const std::filesystem::path folder = *shared / "corpus" / "tables" / "supremacy-botf2";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no table documents in the corpus";
    // The expected table count for each file; files with 0 tables are read but not saved, since
    // saving needs a table.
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
        ASSERT_EQ(expectedTables.count(name), 1u);
        EXPECT_EQ(document->TableCount(), expectedTables.at(name));
        if (document->TableCount() == 0) continue;
        EXPECT_EQ(Save(*document), bytes);

        // Edit the last data cell of the first table: it reads back, and every other table is as it was.
        const std::size_t rows = document->RowCount(0), columns = document->ColumnCount(0);
        // More than one row, so the last row is a data row and not the heading row.
        ASSERT_GT(rows, 1u);
        const std::u16string original = document->Cell(0, rows - 1, columns - 1);
        ASSERT_TRUE(document->SetCell(0, rows - 1, columns - 1, u"edited"));
        const std::string saved = Save(*document);
        const auto changed = ChangedLines(bytes, saved);
        // The edit may change just one line of the file.
        EXPECT_EQ(changed.first.size(), 1u);
        EXPECT_EQ(changed.second.size(), 1u);
        const auto reread = Open(saved);
        ASSERT_EQ(reread->TableCount(), document->TableCount());
        // The saved file is compared with the edited document, so the edited cell is expected to
        // read "edited".
        for (std::size_t t = 0; t < document->TableCount(); ++t) {
            ASSERT_EQ(reread->Name(t), document->Name(t));
            ASSERT_EQ(reread->RowCount(t), document->RowCount(t));
            for (std::size_t r = 0; r < document->RowCount(t); ++r)
                for (std::size_t c = 0; c < document->ColumnCount(t); ++c)
                    ASSERT_EQ(reread->Cell(t, r, c), document->Cell(t, r, c)) << t << " " << r << " " << c;
        }
        ASSERT_TRUE(document->SetCell(0, rows - 1, columns - 1, original));
        // With the original text back, the save is again the file byte for byte.
        EXPECT_EQ(Save(*document), bytes);
    }
    EXPECT_EQ(seen, expectedTables.size());
}

}  // namespace
}  // namespace velquor
