#pragma once
// Finding in a shown table: the rows the row filter keeps, the order a
// display sort shows them in, and the next cell Find stops at. None of it
// changes the document: the rows keep their order in the file.

#include "core/tables/cell_change.h"
#include "core/text/text_match.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace velquor {

class CTableDocument;

// The data rows (1 onwards) in which some cell, the row heading included,
// holds the matcher's text; every data row when the matcher is empty.
std::vector<std::size_t> RowsContaining(const CTableDocument& document, std::size_t table, const CTextMatcher& matcher);

// The order of a display sort: numbers by value, then other texts ignoring
// letter case, then empty cells; descending reverses the first two but keeps
// empty cells last. -1, 0 or 1.
int CompareForSort(std::u16string_view a, std::u16string_view b, bool descending);

// Sorts rows by their cells in one column; rows of equal cells keep their order.
void SortRows(const CTableDocument& document, std::size_t table, std::size_t column, bool descending,
              std::vector<std::size_t>& rows);

// A cell among shown rows: the row's place in the list, and the table's column
// (0 being the row heading).
struct ShownCell {
    std::size_t shownRow = 0;
    std::size_t column = 0;
    bool operator==(const ShownCell&) const = default;
};

// The next cell holding the matcher's text, going through the shown rows in
// their order and each row's cells from the row heading on: after `from`
// (before it when going backward), round past the end to the start, and last
// `from` itself. From nowhere, the search begins at the first cell (the last
// going backward). Nothing when no cell holds the text.
std::optional<ShownCell> FindCell(const CTableDocument& document, std::size_t table,
                                  const std::vector<std::size_t>& shownRows, std::optional<ShownCell> from,
                                  bool backward, const CTextMatcher& matcher);

// Replace all: the cells of the rows given (row headings included) that hold
// the matcher's text, each with every hit replaced, as one step's changes.
std::vector<CellChange> ReplaceInRows(const CTableDocument& document, std::size_t table,
                                      const std::vector<std::size_t>& rows, const CTextMatcher& matcher,
                                      std::u16string_view replacement);

}  // namespace velquor
