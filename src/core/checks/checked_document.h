#pragma once
// One document as the checks look at it: its text in UTF-16 (an 8-bit file
// through the code page), the tables the game reads with their rows and
// cells as the file holds them, the line of each, and where a TableEnd is
// missing. Rows of a table from a TableStart that arrives while it is open
// on are left out: they belong to the table that lost its name.

#include <cstddef>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

struct CheckedRow {
    std::size_t line = 0;  // of its (first) line
    // Every cell of the line, as many as it has tabs and one more, empty
    // ones at its end included: the cells the row has (held by its table).
    std::span<const std::u16string_view> cells;
    std::size_t headingOccurrence = 0;  // of its row heading among the rows before it

    std::u16string_view Cell(std::size_t column) const {
        return column < cells.size() ? cells[column] : std::u16string_view();
    }
};

struct CheckedTable {
    std::u16string name;
    std::size_t index = 0;         // in file order
    std::size_t occurrence = 0;    // of its name among the tables before it
    std::size_t line = 0;          // of its TableStart
    std::vector<CheckedRow> rows;  // rows[0] holds the column headings (its cell 0 is no heading)
    std::size_t columns = 1;       // as the grid shows the table
    // The columns up to the last one with a heading, the row headings' included.
    std::size_t headedColumns = 1;
    std::vector<std::size_t> columnOccurrence;  // of each column's heading among those before it
    std::vector<std::u16string_view> cells;     // of every row, one row after the other

    std::u16string_view ColumnHeading(std::size_t column) const {
        return column == 0 || rows.empty() ? std::u16string_view() : rows[0].Cell(column);
    }
    // The column of that heading, the n-th of it; kNoColumn when there is none.
    static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
    std::size_t ColumnOf(std::u16string_view heading, std::size_t occurrence) const;
};

// A line without anything on it.
inline bool IsEmptyLine(const CheckedRow& row) { return row.cells.size() == 1 && row.cells[0].empty(); }

struct CheckedMissingEnd {
    std::u16string openName;    // the table left open
    std::size_t openLine = 0;   // of its TableStart
    std::size_t openTable = 0;  // its index among the tables, when the scan found it; else kNotRead
    std::u16string arrivingName;
    std::size_t arrivesLine = 0;  // of the TableStart that arrives while it is open; 0 when the document ends first
    static constexpr std::size_t kNotRead = static_cast<std::size_t>(-1);
};

class CCheckedDocument {
public:
    // The document from a file's bytes; readError (when not empty) says why
    // the file could not be read, and the document is then empty.
    static std::unique_ptr<CCheckedDocument> Read(std::string_view bytes);
    static std::unique_ptr<CCheckedDocument> Unreadable(std::string readError);

    CCheckedDocument(const CCheckedDocument&) = delete;
    CCheckedDocument& operator=(const CCheckedDocument&) = delete;

    const std::string& ReadError() const { return m_readError; }
    // The text as the program shows it.
    std::u16string_view Text() const { return m_text; }
    // "TableStart" stands somewhere in the text: the file is meant to hold tables.
    bool HoldsTableStart() const { return m_holdsTableStart; }
    const std::vector<CheckedTable>& Tables() const { return m_tables; }
    const std::vector<CheckedMissingEnd>& MissingEnds() const { return m_missingEnds; }
    // The table of that name, the n-th of it; nullptr when there is none.
    const CheckedTable* FindTable(std::u16string_view name, std::size_t occurrence) const;

private:
    CCheckedDocument() = default;
    // The tables as found in scan, the text (bytes of an 8-bit file, or the
    // UTF-16 units) whose places are those of m_text.
    template <class Ch>
    void ReadTables(std::basic_string_view<Ch> scan);

    std::u16string m_text;
    std::deque<std::u16string> m_mergedCells;  // cells of rows made of several lines
    std::string m_readError;
    bool m_holdsTableStart = false;
    std::vector<CheckedTable> m_tables;
    std::vector<CheckedMissingEnd> m_missingEnds;
};

}  // namespace velquor
