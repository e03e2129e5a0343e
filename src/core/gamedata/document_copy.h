#pragma once
// One copy of a document as the three-way comparison reads it: its text, the
// tables in it with where their rows lie, and the text around the tables cut
// into lines. Every piece keeps its place in the text, so a merge can take
// the bytes of any copy as they stand.
//
// The text is held at the width the comparison works in (Ch): 8-bit text as
// it was read where every copy is 8-bit, else 16-bit units (8-bit text
// through the code page, which gives every byte back).

#include "core/tables/table_rows.h"
#include "core/text/text_codec.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

template <class Ch>
struct CopyTable {
    std::basic_string<Ch> name;
    std::size_t occurrence = 0;  // tables of the same name before it
    std::size_t begin = 0;       // "TableStart"
    std::size_t end = 0;         // just past "TableEnd"
    std::size_t tailBegin = 0;   // the lines after the last row's line, through "TableEnd"
    TableRows<Ch> rows;

    // No row could be read (no line after "TableStart"): the whole table is
    // its first piece.
    bool Degenerate() const { return rows.rows.empty(); }
    // The text of the "TableStart" line, its line end included.
    std::size_t HeadEnd() const { return Degenerate() ? end : rows.rows.front().begin; }
};

// A piece of the document in file order: a line outside the tables (its line
// end included; the text before a table on the line of its "TableStart", or
// after one on the line of its "TableEnd", is a piece of its own), or a table.
struct CopyPiece {
    static constexpr std::size_t kLine = static_cast<std::size_t>(-1);
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t table = kLine;
};

template <class Ch>
struct DocumentCopy {
    using View = std::basic_string_view<Ch>;

    bool present = false;  // false: no such file
    TextEncoding encoding = TextEncoding::EightBit;
    std::string strayByte;
    std::basic_string<Ch> text;
    bool byTables = false;  // its tables were read; else every piece is a line
    TableLineEnd lineEnd = TableLineEnd::CrLf;
    std::vector<CopyTable<Ch>> tables;
    std::vector<CopyPiece> pieces;

    View Slice(std::size_t begin, std::size_t end) const { return View(text).substr(begin, end - begin); }
    // Row r's text: its line and line end, and the lines after it that hold
    // no row (such as "RowHeadingsStart"); for the last row its own line alone.
    std::size_t RowEnd(std::size_t table, std::size_t row) const;
    View RowText(std::size_t table, std::size_t row) const;
    // A row of one line: the line without its line end; none for a row made of several lines.
    std::optional<View> RowLine(std::size_t table, std::size_t row) const;
    // The cells of a row by place, as many as its line has.
    std::vector<View> RowCells(std::size_t table, std::size_t row) const;
    View RowHeading(std::size_t table, std::size_t row) const;
    // The headings of columns 1 to K-1.
    std::vector<View> ColumnHeadings(std::size_t table) const;
};

// Equal texts, compared as bytes: much quicker than unit by unit.
template <class Ch>
bool SameUnits(std::basic_string_view<Ch> a, std::basic_string_view<Ch> b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Ch)) == 0);
}
template <class Ch>
bool StartsWithUnits(std::basic_string_view<Ch> text, std::basic_string_view<Ch> start) {
    return text.size() >= start.size() && SameUnits<Ch>(text.substr(0, start.size()), start);
}

// Reads a copy; byTables: find its tables (for a table document), else cut
// the whole text into lines. An 8-bit copy is read as char only when it is
// 8-bit text.
template <class Ch>
DocumentCopy<Ch> ReadDocumentCopy(TextContent content, bool byTables);

// Where the lines of a text end: just past each CR LF, lone CR or lone LF,
// and at the end of a last line without one.
template <class Ch>
void CutLines(std::basic_string_view<Ch> text, std::size_t begin, std::size_t end, std::vector<CopyPiece>& out);

// Text of either width as 16-bit units (8-bit text through the code page).
std::u16string ToUnits(std::string_view text);
inline std::u16string ToUnits(std::u16string_view text) { return std::u16string(text); }

}  // namespace velquor
