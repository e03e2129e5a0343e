#pragma once
// How a loose copy of a document differs from its archive original, in the
// form velquor-cli diff prints it. Table documents are compared table by
// table (tables paired by name, columns by heading, rows by row heading, the
// n-th use of a name with its n-th use); other texts line by line, as a
// unified diff.

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

class CTableDocument;

struct TableDifference {
    enum class Kind { Cell, RowAdded, RowRemoved, ColumnAdded, ColumnRemoved, TableAdded, TableRemoved };
    Kind kind = Kind::Cell;
    std::u16string table;
    std::u16string row;     // the row heading (cells and rows)
    std::u16string column;  // the column heading (cells and columns)
    std::u16string original;
    std::u16string changed;
    // Where it stands (1-based lines; 0 where a side has none): a cell or
    // row in each document, a column at its heading row, a table at its
    // heading row.
    std::size_t originalLine = 0;
    std::size_t changedLine = 0;
};

// The differences in this order: for each table of the changed document in
// file order, either that it was added, or its removed and added columns,
// then its rows in their order (an added row, or the cells of a paired row
// that differ), then its removed rows; last the tables only the original has.
std::vector<TableDifference> CompareTableDocuments(const CTableDocument& original, const CTableDocument& changed);

// One line each, fields separated by tabs, UTF-8: "cell", table, row heading,
// column heading, original, changed; "row+" or "row-", table, row heading;
// "column+" or "column-", table, column heading; "table+" or "table-", name.
std::string FormatTableDifferences(const std::vector<TableDifference>& differences);

// A unified diff of the lines of two texts with three lines of context,
// headed "--- originalLabel" and "+++ changedLabel"; empty when the lines are
// the same. A last line without a line end is followed by "\ No newline at end
// of file" and differs from the same line with one.
std::string UnifiedLineDiff(std::u16string_view original, std::u16string_view changed, std::string_view originalLabel,
                            std::string_view changedLabel);

// The whole output for two files as read: the table differences when both
// are table documents, else the unified diff of their texts (8-bit text shown
// through the code page, UTF-16 as it is). Empty when they do not differ.
std::string DiffDocuments(std::string originalBytes, std::string changedBytes, std::string_view originalLabel,
                          std::string_view changedLabel);

// How much two files as read differ, for a sentence: in how many cells (and
// rows, columns or tables added or removed) when both are table documents,
// else in how many lines (a changed line counted once).
struct DifferenceCount {
    bool tables = false;
    std::size_t cells = 0;  // tables: cells that differ in rows and columns both have
    std::size_t other = 0;  // tables: rows, columns and tables only one side has
    std::size_t lines = 0;  // texts
};
DifferenceCount CountDocumentDifferences(std::string originalBytes, std::string changedBytes);

}  // namespace velquor
