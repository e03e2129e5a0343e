// Tables to CSV and TSV files and back: the file format, the names of
// exported files, and importing a file into a table.

#include "core/tables/csv_file_names.h"
#include "core/tables/csv_format.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_document.h"
#include "core/text/text_codec.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

using Fields = std::vector<std::string>;
using Records = std::vector<Fields>;

// Reads records until Next answers false, then hands back the reader's error text when one is
// asked for. Records read before an error stay in the result, as the unclosed-quote case below
// shows with its first record kept.
Records ReadAll(std::string_view text, CsvSeparator separator, std::string* error = nullptr) {
    CCsvReader reader(text, separator);
    Records records;
    Fields fields;
    while (reader.Next(fields)) records.push_back(fields);
    if (error) *error = reader.Error();
    return records;
}

// A field is quoted only when it holds the separator, a quote, CR or LF. So "a,b" is quoted with
// commas but plain with tabs, and a field holding a tab is the other way round. Spaces and UTF-8
// bytes are kept as they are, and every record ends in CR LF.
TEST(CsvFormat, RecordsAreWrittenAsRfc4180AndReadBack) {
    struct Case {
        Fields fields;
        std::string comma, tab;
    } cases[] = {
        {{"", "Cost", "Name"}, ",Cost,Name\r\n", "\tCost\tName\r\n"},
        {{"a,b", "say \"hi\"", "x"}, "\"a,b\",\"say \"\"hi\"\"\",x\r\n", "a,b\t\"say \"\"hi\"\"\"\tx\r\n"},
        {{"line\r\nend", "lone\nfeed", "lone\rreturn"},
         "\"line\r\nend\",\"lone\nfeed\",\"lone\rreturn\"\r\n",
         "\"line\r\nend\"\t\"lone\nfeed\"\t\"lone\rreturn\"\r\n"},
        {{"tab\there", " spaced ", "\xC3\xA9t\xC3\xA9"},
         "tab\there, spaced ,\xC3\xA9t\xC3\xA9\r\n",
         "\"tab\there\"\t spaced \t\xC3\xA9t\xC3\xA9\r\n"},
        {{""}, "\r\n", "\r\n"},
    };
    for (const Case& c : cases) {
        std::string comma, tab;
        AppendCsvRecord(comma, c.fields, CsvSeparator::Comma);
        AppendCsvRecord(tab, c.fields, CsvSeparator::Tab);
        EXPECT_EQ(comma, c.comma);
        EXPECT_EQ(tab, c.tab);
        // A record of one empty field is written as a bare CR LF and still reads back as one
        // record, not as none.
        EXPECT_EQ(ReadAll(comma, CsvSeparator::Comma), Records{c.fields});
        EXPECT_EQ(ReadAll(tab, CsvSeparator::Tab), Records{c.fields});
    }
}

TEST(CsvFormat, WhatTheReaderAcceptsAndRefuses) {
    struct Case {
        const char* name;
        std::string text;
        Records records;
        std::string error;
    } cases[] = {
        {"a byte-order mark, LF and CR line ends, no last line end",
         "\xEF\xBB\xBF"
         "a,b\nc\rd,\"e\"",
         {{"a", "b"}, {"c"}, {"d", "e"}},
         ""},
        {"a quote inside a plain field is a character", "ab\"c,d\r\n", {{"ab\"c", "d"}}, ""},
        {"an empty text has no records", "", {}, ""},
        {"a blank line is a record of one empty field", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}, ""},
        {"a quoted field without its closing quote",
         "a\r\n\"b\r\nc",
         {{"a"}},
         "line 2: a quoted field has no closing quote"},
        {"text after a closing quote, lines in quotes counted",
         "\"a\r\nb\",\"c\nd\" x\r\n",
         {},
         "line 3: text follows the closing quote of a field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ReadAll(c.text, CsvSeparator::Comma, &error), c.records);
        EXPECT_EQ(error, c.error);
    }
    // The separator follows the file's extension with its case ignored: .TSV gives tabs, .csv
    // commas.
    EXPECT_EQ(SeparatorForFileName("Ships.TSV"), CsvSeparator::Tab);
    EXPECT_EQ(SeparatorForFileName("Ships.csv"), CsvSeparator::Comma);
}

// Names clash without regard to case. "ships" meets "Ships" and becomes ships-2, which pushes the
// real "Ships-2" on to Ships-2-2, and the second "Ships" gets -3. Reserved device names, with or
// without an extension, gain an underscore. Forbidden characters, a leading dot and trailing dots
// or spaces become underscores, an empty name becomes table, and 150 characters are cut to 100.
TEST(CsvFileNames, SafeUniqueAndStable) {
    const std::vector<std::u16string> tables = {
        u"Ships",      u"ships",   u"Ships-2", u"a/b\\c:d*e?f\"g<h>i|j",  u"CON",           u"com1.x",
        u"trailing. ", u".hidden", u"",        std::u16string(150, u'x'), u"\u00C9t\u00E9", u"Ships"};
    const std::vector<std::string> expected = {"Ships.csv",
                                               "ships-2.csv",
                                               "Ships-2-2.csv",
                                               "a_b_c_d_e_f_g_h_i_j.csv",
                                               "CON_.csv",
                                               "com1.x_.csv",
                                               "trailing__.csv",
                                               "_hidden.csv",
                                               "table.csv",
                                               std::string(100, 'x') + ".csv",
                                               "\xC3\x89t\xC3\xA9.csv",
                                               "Ships-3.csv"};
    EXPECT_EQ(ExportFileNames(tables, ".csv"), expected);
    // A second call with the same list must give the same names as the first.
    EXPECT_EQ(ExportFileNames(tables, ".csv"), expected);
}

// Two tables of an 8-bit document; cells with commas, quotes and the code
// page's characters, a ragged row and two rows of one heading.
const std::string kDocument =
    "// price list\r\n"
    "TableStart\tShips\t\t\r\n"
    "ColumnHeadingsStart\tCost\tName\r\n"
    "RowHeadingsStart\t\t\t\r\n"
    "Scout\t10\tScout, \"light\"\r\n"
    "Frigate\t25\tFr\xE9gate\r\n"
    "Frigate\t26\r\n"
    "TableEnd\t\t\t\r\n"
    "\t\t\t\r\n"
    "TableStart\tEmpty\r\nColumnHeadingsStart\r\nTableEnd\r\n";

// The first table as CSV: an empty corner cell, quotes doubled, the code-page byte re-encoded as
// two UTF-8 bytes, and the short second Frigate row filled out with an empty field. The file's
// comment line, trailing tabs and blank line do not appear.
const std::string kShipsCsv =
    ",Cost,Name\r\n"
    "Scout,10,\"Scout, \"\"light\"\"\"\r\n"
    "Frigate,25,Fr\xC3\xA9gate\r\n"
    "Frigate,26,\r\n";

// Decodes the raw bytes and parses them. Each call gives a fresh document, so a test can build an
// untouched copy to compare with.
std::unique_ptr<CTableDocument> Read(const std::string& bytes) { return CTableDocument::Read(DecodeText(bytes)); }

// Fails the test without stopping it if saving is refused, and still returns whatever bytes were
// produced.
std::string Saved(const CTableDocument& document) {
    std::string bytes, reason;
    EXPECT_TRUE(document.SaveBytes(bytes, reason)) << reason;
    return bytes;
}

// Imports into table 0 and fails the test, without stopping it, if the file is refused. Changes,
// notes and refusals come back for the test to check.
CsvImport Import(const CTableDocument& document, const std::string& csv, CsvSeparator separator = CsvSeparator::Comma) {
    CsvImport imported;
    std::string error;
    EXPECT_TRUE(ImportTableCsv(document, 0, csv, separator, imported, error)) << error;
    return imported;
}

// Each note in its readable form, kind and heading separated by a tab, as in "row\tDestroyer".
std::vector<std::string> Notes(const CsvImport& imported) {
    std::vector<std::string> notes;
    for (const ImportNote& note : imported.notes) notes.push_back(DescribeImportNote(note));
    return notes;
}

TEST(TableCsv, ExportAndImportRoundTripByteForByte) {
    const auto document = Read(kDocument);
    EXPECT_EQ(ExportTableCsv(*document, 0, CsvSeparator::Comma), kShipsCsv);
    // A table with no rows and no column headings exports as one heading record holding only the
    // empty corner field.
    EXPECT_EQ(ExportTableCsv(*document, 1, CsvSeparator::Comma), "\r\n");
    for (CsvSeparator separator : {CsvSeparator::Comma, CsvSeparator::Tab}) {
        const CsvImport same = Import(*document, ExportTableCsv(*document, 0, separator), separator);
        EXPECT_TRUE(same.changes.empty() && same.notes.empty() && same.refusals.empty());
    }
    // Exporting and importing left the document untouched, so saving reproduces the input bytes
    // exactly.
    EXPECT_EQ(Saved(*document), kDocument);

    // As a spreadsheet program saves it after an edit: columns in another
    // order, a value holding a comma, quotes and a character of the code page.
    const std::string edited =
        "\xEF\xBB\xBF,Name,Cost\r\n"
        "Scout,\"Scout, \"\"light\"\"\",10\r\n"
        "Frigate,\"Fr\xC3\xA9gate, \"\"m\xC3\xA2t\"\"\",25\r\n"
        "Frigate,,27\r\n";
    // Columns match by heading, not by position, and the byte-order mark is skipped. Only the two
    // cells whose text differs come back: the second row's name and the third row's cost.
    const CsvImport imported = Import(*document, edited);
    EXPECT_TRUE(imported.notes.empty() && imported.refusals.empty());
    ASSERT_EQ(imported.changes.size(), 2u);
    // The import only proposes changes; the document changes when the caller applies them.
    for (const CellChange& change : imported.changes) document->SetCell(0, change.row, change.column, change.text);

    // The same two cells set by hand on a fresh copy. Rows and columns count from 1, past the
    // heading row and the row-heading column.
    const auto expected = Read(kDocument);
    expected->SetCell(0, 2, 2, u"Fr\u00E9gate, \"m\u00E2t\"");
    expected->SetCell(0, 3, 1, u"27");
    EXPECT_EQ(Saved(*document), Saved(*expected));
    // The new name is saved in the 8-bit code page, with its comma and quotes written as they are
    // inside the tab-separated line.
    EXPECT_NE(Saved(*document).find("Frigate\t25\tFr\xE9gate, \"m\xE2t\"\r\n"), std::string::npos);
}

// Records pair with rows by row heading, the n-th Frigate record with the table's n-th Frigate
// row. Only the field under the matched Cost heading is used.
TEST(TableCsv, HeadingsThatDoNotMatchAreReported) {
    const auto document = Read(kDocument);
    const CsvImport imported = Import(*document,
                                      ",Costt,Cost\r\n"
                                      "Destroyer,1,2\r\n"
                                      "Frigate,3,30\r\n"
                                      "Frigate,4,31,extra\r\n"
                                      "Frigate,5,32\r\n"
                                      "Scout\r\n");
    // Notes come first for the unmatched column Costt, then in record order: Destroyer, which the
    // table lacks; the field beyond the last heading; and a third Frigate where the table has two.
    EXPECT_EQ(Notes(imported),
              (std::vector<std::string>{"column\tCostt", "row\tDestroyer", "extra\tFrigate", "row\tFrigate"}));
    // The n-th row of a heading is the n-th of the table's; a short record's missing fields are empty.
    ASSERT_EQ(imported.changes.size(), 3u);
    EXPECT_EQ(imported.changes[0].row, 2u);
    EXPECT_EQ(imported.changes[0].text, u"30");
    EXPECT_EQ(imported.changes[1].row, 3u);
    EXPECT_EQ(imported.changes[1].text, u"31");
    // Changes follow record order, so Scout's change, last in the file, comes last. Its record has
    // no Cost field, so the cell is emptied from 10.
    EXPECT_EQ(imported.changes[2].row, 1u);
    EXPECT_EQ(imported.changes[2].text, u"");
}

// Each refusal names the row and column headings and the reason: a character the 8-bit document
// cannot encode, a tab, or a line end.
TEST(TableCsv, ValuesTheTableCannotHoldAreRefused) {
    const auto document = Read(kDocument);
    const CsvImport refused = Import(*document,
                                     ",Cost,Name\r\n"
                                     "Scout,\xCE\xA9,\"a\tb\"\r\n"
                                     "Frigate,\"2\r\n5\",Fr\xC3\xA9gate\r\n");
    EXPECT_TRUE(refused.changes.empty());
    // All three faulty cells are counted, and none becomes a change.
    EXPECT_EQ(refused.refusalCount, 3u);
    EXPECT_EQ(refused.refusals,
              (std::vector<std::string>{
                  "row Scout, column Cost: the character \xCE\xA9 cannot be stored in this 8-bit text file",
                  "row Scout, column Name: it holds a tab", "row Frigate, column Cost: it holds a line end"}));

    // UTF-16 documents hold every character.
    std::string utf16 = "\xFF\xFE";
    // Builds a UTF-16 little-endian file: the byte-order mark, then each ASCII character followed
    // by a zero byte.
    for (char c : std::string("TableStart\tT\r\nColumnHeadingsStart\tCost\r\nScout\t10\r\nTableEnd\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    // The character refused above is accepted here and arrives as a single UTF-16 unit.
    const CsvImport fits = Import(*Read(utf16), ",Cost\r\nScout,\xCE\xA9\r\n");
    ASSERT_EQ(fits.changes.size(), 1u);
    EXPECT_EQ(fits.changes[0].text, u"\u03A9");
}

// These files are refused as a whole: ImportTableCsv answers false with a message. Empty text has
// no heading row, a byte that is not UTF-8 is reported by its line, and an unclosed quote by the
// line where it opens.
TEST(TableCsv, FilesThatCannotBeImported) {
    const auto document = Read(kDocument);
    struct Case {
        std::string csv;
        std::string error;
    } cases[] = {
        {"", "the file holds no heading row"},
        {",Cost\r\nScout,\xE9\r\n", "line 2: the text is not UTF-8"},
        {",Cost\r\nScout,\"10\r\n", "line 2: a quoted field has no closing quote"},
    };
    for (const Case& c : cases) {
        CsvImport imported;
        std::string error;
        EXPECT_FALSE(ImportTableCsv(*document, 0, c.csv, CsvSeparator::Comma, imported, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace velquor
