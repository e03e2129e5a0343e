/*
 * Builds the text of a mod package's changes file. DescribeFileChange writes one file's part from
 * its state, and for a changed file DescribeContent picks a view by what ClassifyEntry makes of
 * the bytes. When both sides classify as table documents, they are read and compared table by
 * table, with each table's differences grouped under its name. Other text, and tables whose
 * comparison finds nothing, go through a unified line diff, and any other file is shown by its
 * sizes. FormatChangesFile only puts a fixed heading before the parts, in the order given.
 */
#include "core/mods/change_report.h"

#include "core/gamedata/document_diff.h"
#include "core/gamedata/document_kind.h"
#include "core/platform/code_page.h"
#include "core/tables/table_document.h"
#include "core/text/text_codec.h"

namespace velquor {
namespace {

using Kind = TableDifference::Kind;

std::string Quoted(const std::u16string& text) { return "\"" + Utf16ToUtf8(text) + "\""; }

std::string LineNote(std::size_t line, const char* where) {
    return line == 0 ? std::string() : " (line " + std::to_string(line) + where + ")";
}

// One line of a table's part, indented below its table.
std::string DescribeDifference(const TableDifference& d) {
    switch (d.kind) {
    case Kind::Cell:
        return "    line " + std::to_string(d.originalLine) + ", row " + Quoted(d.row) + ", column " +
               Quoted(d.column) + ": " + Quoted(d.original) + " -> " + Quoted(d.changed);
    case Kind::RowAdded: return "    row added: " + Quoted(d.row) + LineNote(d.changedLine, " of the new file");
    case Kind::RowRemoved: return "    row removed: " + Quoted(d.row) + LineNote(d.originalLine, " of the original");
    case Kind::ColumnAdded: return "    column added: " + Quoted(d.column);
    case Kind::ColumnRemoved: return "    column removed: " + Quoted(d.column);
    case Kind::TableAdded: return "  table added: " + Quoted(d.table);
    case Kind::TableRemoved: return "  table removed: " + Quoted(d.table);
    }
    // Reached only for a kind value outside the listed enumerators, which then yields an empty
    // line.
    return {};
}

// The tables' differences, those of one table together below its name.
std::string DescribeTables(const std::vector<TableDifference>& differences) {
    std::string out;
    // Points at the table whose heading was written last. It is reset after a whole-table entry,
    // so a cell in A, then table B added, then a cell in A writes A's heading twice.
    const std::u16string* table = nullptr;
    for (const TableDifference& d : differences) {
        const bool wholeTable = d.kind == Kind::TableAdded || d.kind == Kind::TableRemoved;
        if (!wholeTable && (!table || *table != d.table)) out += "  table " + Quoted(d.table) + "\n";
        table = wholeTable ? nullptr : &d.table;
        out += DescribeDifference(d) + "\n";
    }
    return out;
}

std::string DescribeContent(const ChangedFile& file) {
    const DocumentKind kind = ClassifyEntry(file.entryName, file.changedBytes);
    // Both sides must classify as tables; a table whose original classifies otherwise falls
    // through to the line diff below.
    if (kind == DocumentKind::Table && ClassifyEntry(file.entryName, file.originalBytes) == DocumentKind::Table) {
        const std::unique_ptr<CTableDocument> a = CTableDocument::Read(DecodeText(file.originalBytes));
        const std::unique_ptr<CTableDocument> b = CTableDocument::Read(DecodeText(file.changedBytes));
        const std::string tables = DescribeTables(CompareTableDocuments(*a, *b));
        // Empty means the comparison found no difference inside the tables.
        if (!tables.empty()) return tables;
        // Only the text around the tables changed: that shows as lines.
    }
    if (kind == DocumentKind::Table || kind == DocumentKind::Text) {
        const std::string diff =
            UnifiedLineDiff(TextUnits(DecodeText(file.originalBytes)), TextUnits(DecodeText(file.changedBytes)),
                            CodePageToUtf8(file.originalLabel), CodePageToUtf8(file.entryName));
        if (!diff.empty()) return diff;
        // The file's state is Changed, yet the decoded line units show no difference.
        return "  the same lines, with other line ends or in another encoding\n";
    }
    // Neither table nor text: only the two sizes are given, new first.
    return "  " + std::to_string(file.changedBytes.size()) + " bytes, the original " +
           std::to_string(file.originalBytes.size()) + " bytes\n";
}

}  // namespace

std::string DescribeFileChange(const ChangedFile& file) {
    std::string out = CodePageToUtf8(file.entryName) + "\n";
    const std::string original = CodePageToUtf8(file.originalLabel);
    switch (file.state) {
    case ChangedFile::State::New: out += "  new file\n"; break;
    case ChangedFile::State::Same: out += "  the same as its original " + original + "\n"; break;
    case ChangedFile::State::OriginalUnreadable:
        out += "  replaces " + original + ", which cannot be read to compare\n";
        break;
    case ChangedFile::State::Changed: out += "  replaces " + original + "\n" + DescribeContent(file); break;
    }
    // The extra line end leaves the blank line that separates one file's part from the next.
    return out + "\n";
}

std::string FormatChangesFile(const std::vector<std::string>& parts) {
    std::string text =
        "What this mod package changes against the game's original files, file by file.\n"
        "Cells are named by row and column heading, at their line in the original.\n\n";
    for (const std::string& part : parts) text += part;
    return text;
}

}  // namespace velquor
