#pragma once
// The three-way comparison: the archive's original as the base and two or
// more changed copies of the same document (mods' copies) as sides.
//
// Table documents are compared by cells: tables pair up by name, rows by row
// heading and columns by column heading, the n-th use of a name or heading
// with its n-th use in every copy. Each cell is unchanged, changed by one
// side, changed the same by several, or in conflict. A row (or table) added
// by several sides under the same heading is one row, compared cell by cell
// against an empty original. The rows are laid out as the sides order them:
// where sides add different rows at one place, all are kept in side order
// and that is an order conflict. A row one side removes and another changes
// is a row conflict; a column or a table likewise.
//
// Other texts, and the lines outside the tables of a table document, are
// compared by lines as a text merge compares them.

#include "core/text/sequence_merge.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velquor {

inline constexpr std::size_t kNoPart = static_cast<std::size_t>(-1);

// What one side did to a table, a row or a column.
enum class SideAction : std::uint8_t {
    Absent,   // it has none, and neither has the original; or it left out
              // the whole table (or column) this belongs to, which says
              // nothing about the part itself
    Same,     // as the original has it
    Changed,  // a cell of it reads otherwise
    Added,    // the original has none such
    Removed,  // the original has it, the side not
};

enum class CellClass : std::uint8_t { Unchanged, ChangedByOne, ChangedSame, Conflict };

// A table, a column or a row, and where each copy has it.
struct ComparedPart {
    std::size_t original = kNoPart;   // its index in the original
    std::vector<std::size_t> sides;   // its index in each side, kNoPart where a side has none
    std::vector<SideAction> actions;  // what each side did to it
    bool conflict = false;            // one side removed it and another changed it
};

struct CellPlace {
    std::size_t row = 0;
    std::size_t column = 0;
};

// Rows that different sides added at one place, all kept (indexes into rows).
struct OrderConflict {
    std::vector<std::size_t> rows;
};

struct ComparedTable : ComparedPart {
    // Column 0 holds the row headings; then the original's columns in its
    // order, then the columns the sides add, in side order.
    std::vector<ComparedPart> columns;
    // Row 0 holds the column headings; then every row of every copy in the
    // merged order, rows removed by a side where the original had them.
    std::vector<ComparedPart> rows;
    // Per copy (0: the original, then the sides): its column k is column
    // columnsOfCopy[copy][k] of the comparison; empty where the copy lacks the table.
    std::vector<std::vector<std::size_t>> columnsOfCopy;
    std::vector<CellPlace> changedCells;   // every cell a side changed, row by row
    std::vector<CellPlace> conflictCells;  // those in conflict
    std::vector<OrderConflict> orderConflicts;
};

struct ComparedCell {
    CellClass kind = CellClass::Unchanged;
    std::u16string original;  // empty where the original has no such row or column
    // Each side's value; none where the side has no say (it removed or left
    // out the row, the column or the table).
    std::vector<std::optional<std::u16string>> sides;
};

// A table with the lines that follow it up to the next table (the first
// block: the lines before any table). Blocks are laid out as rows are: a
// block's lines move with its table, and tables that sides add at one place
// are all kept, in side order. The lines of a block are merged as a text
// merge merges them.
struct ComparedBlock {
    std::size_t table = kNoPart;  // in Tables(); kNoPart for the lines before the first table
    // Per copy (0: the original, then the sides): the piece of its table and
    // the pieces [linesBegin, linesEnd) of its lines; kNoPart where it lacks the block.
    std::vector<std::size_t> piece;
    std::vector<std::size_t> linesBegin;
    std::vector<std::size_t> linesEnd;
    // The block's lines merged; a side without the block counts as having
    // the original's lines (or none). Where a side did not change a region,
    // its range there must not be read.
    std::vector<SequenceRegion> regions;
};

// Lines that several sides changed in different ways.
struct LineConflict {
    std::size_t block = 0;      // in Blocks()
    std::size_t region = 0;     // in the block's regions
    std::size_t line = 0;       // the original's line where the region begins, from 1; 0 where it has no such block
    std::vector<char> changed;  // the sides that changed the lines there
};

// A conflict in the order it is reported: per table its own conflict, its
// columns', then row by row an order conflict before its rows, a row's own
// conflict and its cells'; the line conflicts last.
struct ComparisonConflict {
    enum class Kind { Table, Column, Row, Order, Cell, Lines };
    Kind kind = Kind::Cell;
    std::size_t table = kNoPart;
    std::size_t row = kNoPart;
    std::size_t column = kNoPart;
    std::size_t index = kNoPart;  // the order conflict of the table, or the line conflict
};

template <class Ch>
class CComparisonOf;

class CThreeWayComparison {
public:
    // original: none when no original exists (a file the copies add). A side
    // that is none leaves the original as it is.
    CThreeWayComparison(std::optional<std::string> original, std::vector<std::optional<std::string>> sides);
    ~CThreeWayComparison();
    CThreeWayComparison(CThreeWayComparison&&) noexcept;
    CThreeWayComparison& operator=(CThreeWayComparison&&) noexcept;

    std::size_t SideCount() const;
    // Every copy is a table document (or the original is missing): compared by cells.
    bool ByCells() const;
    // Every side has the same bytes.
    bool SidesAgree() const;

    // The tables of every copy: the original's in its order, then those the
    // sides add, in side order.
    const std::vector<ComparedTable>& Tables() const;
    std::u16string TableName(std::size_t table) const;
    std::u16string ColumnHeading(std::size_t table, std::size_t column) const;
    std::u16string RowHeading(std::size_t table, std::size_t row) const;
    ComparedCell Cell(std::size_t table, std::size_t row, std::size_t column) const;
    // Every cell of a row, by column.
    std::vector<ComparedCell> RowCells(std::size_t table, std::size_t row) const;
    // The cells of a row in the columns where some copy has a cell, by
    // column; in every other column each copy's cell is empty.
    std::vector<std::pair<std::size_t, ComparedCell>> FilledRowCells(std::size_t table, std::size_t row) const;

    // The blocks in merged order. Compared by lines, there is one: the whole text.
    const std::vector<ComparedBlock>& Blocks() const;
    const std::vector<LineConflict>& LineConflicts() const;

    std::vector<ComparisonConflict> Conflicts() const;

    // The comparison itself, at the width it works in: 8-bit where every
    // copy is 8-bit text, else 16-bit; the other one is null.
    const CComparisonOf<char>* Narrow() const { return m_narrow.get(); }
    const CComparisonOf<char16_t>* Wide() const { return m_wide.get(); }

private:
    template <class Function>
    decltype(auto) Visit(Function&& function) const;

    std::unique_ptr<CComparisonOf<char>> m_narrow;
    std::unique_ptr<CComparisonOf<char16_t>> m_wide;
};

// The class of one cell from the original's value and each side's (none: no say).
CellClass ClassifyCell(std::u16string_view original, const std::vector<std::optional<std::u16string>>& sides);

// The side whose change settles a conflict among the sides taking part: the
// preferred one when it takes part, else the last that does. kNoPart when
// none takes part.
std::size_t SettlingSide(const std::vector<char>& takingPart, std::optional<std::size_t> preferred);

}  // namespace velquor
