/*
 * Filters, orders and searches the cells of one table through the document's read-only accessors.
 * Cells compare by a ranked key: a plain decimal number, other text, or empty. SortRows works out
 * these keys once per cell before sorting. FindCell walks the shown rows as a single ring of
 * cells, and ReplaceInRows builds a list of changes without applying it.
 */
#include "core/tables/table_find.h"

#include "core/tables/selector_order.h"
#include "core/tables/table_document.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace velquor {
namespace {

// The value of a cell that is a plain decimal number ("12", "-0.5", "+3.", ".25").
std::optional<double> NumberOf(std::u16string_view text) {
    // Longer texts are never treated as numbers.
    if (text.empty() || text.size() > 64) return std::nullopt;
    std::string ascii;
    std::size_t digits = 0, points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Only digits, points and one leading sign pass, so exponents such as "1e5", spaces and
        // every other character make the cell text; only these ASCII characters reach the copy.
        if (c >= u'0' && c <= u'9') ++digits;
        else if (c == u'.') ++points;
        else if (!((c == u'-' || c == u'+') && i == 0)) return std::nullopt;
        ascii += char(c);
    }
    // At least one digit and at most one point, so ".", "-" and "1.2.3" are text.
    if (digits == 0 || points > 1) return std::nullopt;
    // std::from_chars takes a leading minus but no plus, so the plus is dropped: "+3." parses as
    // 3.
    if (ascii[0] == '+') ascii.erase(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // The whole text must parse; a value outside double's range gives an error and counts as text.
    if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

int Rank(std::u16string_view text, const std::optional<double>& number) {
    // 0 is a number, 1 other text, 2 empty.
    if (text.empty()) return 2;
    return number ? 0 : 1;
}

int CompareKeys(std::u16string_view a, const std::optional<double>& x, std::u16string_view b,
                const std::optional<double>& y, bool descending) {
    const int rankA = Rank(a, x), rankB = Rank(b, y);
    // Empty cells are ordered before descending is applied, so they stay last either way.
    if (rankA == 2 || rankB == 2) return rankA == rankB ? 0 : (rankA < rankB ? -1 : 1);
    int order = 0;
    // A number comes before text; two numbers compare by value, two texts by CompareTableNames.
    if (rankA != rankB) order = rankA < rankB ? -1 : 1;
    else if (rankA == 0) order = *x < *y ? -1 : (*y < *x ? 1 : 0);
    else order = CompareTableNames(a, b);
    return descending ? -order : order;
}

}  // namespace

std::vector<std::size_t> RowsContaining(const CTableDocument& document, std::size_t table,
                                        const CTextMatcher& matcher) {
    std::vector<std::size_t> rows;
    const std::size_t rowCount = document.RowCount(table), columns = document.ColumnCount(table);
    // Row 0 holds the column headings and is never kept.
    for (std::size_t row = 1; row < rowCount; ++row) {
        bool keep = matcher.IsEmpty();
        // Column 0, the row heading, is searched too; the first hit ends the row's search.
        for (std::size_t column = 0; !keep && column < columns; ++column)
            keep = matcher.Matches(document.Cell(table, row, column));
        if (keep) rows.push_back(row);
    }
    return rows;
}

int CompareForSort(std::u16string_view a, std::u16string_view b, bool descending) {
    return CompareKeys(a, NumberOf(a), b, NumberOf(b), descending);
}

void SortRows(const CTableDocument& document, std::size_t table, std::size_t column, bool descending,
              std::vector<std::size_t>& rows) {
    struct Key {
        std::size_t row;
        std::u16string text;
        std::optional<double> number;
    };
    std::vector<Key> keys;
    keys.reserve(rows.size());
    // Each cell is read and parsed once here rather than in every comparison.
    for (std::size_t row : rows) {
        std::u16string text = document.Cell(table, row, column);
        const std::optional<double> number = NumberOf(text);
        keys.push_back({row, std::move(text), number});
    }
    // Stable, so rows whose keys compare equal keep the order they came in.
    std::stable_sort(keys.begin(), keys.end(), [descending](const Key& a, const Key& b) {
        return CompareKeys(a.text, a.number, b.text, b.number, descending) < 0;
    });
    for (std::size_t i = 0; i < keys.size(); ++i) rows[i] = keys[i].row;
}

std::optional<ShownCell> FindCell(const CTableDocument& document, std::size_t table,
                                  const std::vector<std::size_t>& shownRows, std::optional<ShownCell> from,
                                  bool backward, const CTextMatcher& matcher) {
    const std::size_t columns = document.ColumnCount(table);
    if (matcher.IsEmpty() || shownRows.empty() || columns == 0) return std::nullopt;
    // Cells numbered row by row; the search visits each once, `from` last.
    const std::size_t cells = shownRows.size() * columns;
    std::size_t start;
    // A from outside the shown rows or columns counts as nowhere.
    if (from && from->shownRow < shownRows.size() && from->column < columns)
        start = from->shownRow * columns + from->column;
    else start = backward ? 0 : cells - 1;  // so that the first step lands on the first (or last) cell
    for (std::size_t step = 1; step <= cells; ++step) {
        // Going backward, step % cells turns the last step into start itself. Example: 2 rows of 3
        // columns, from (0, 2) gives start 2; forward visits 3, 4, 5, 0, 1, 2, backward 1, 0, 5,
        // 4, 3, 2.
        const std::size_t at = backward ? (start + cells - step % cells) % cells : (start + step) % cells;
        const std::size_t shownRow = at / columns, column = at % columns;
        if (matcher.Matches(document.Cell(table, shownRows[shownRow], column))) return ShownCell{shownRow, column};
    }
    return std::nullopt;
}

std::vector<CellChange> ReplaceInRows(const CTableDocument& document, std::size_t table,
                                      const std::vector<std::size_t>& rows, const CTextMatcher& matcher,
                                      std::u16string_view replacement) {
    std::vector<CellChange> changes;
    if (matcher.IsEmpty()) return changes;
    const std::size_t columns = document.ColumnCount(table);
    for (std::size_t row : rows)
        for (std::size_t column = 0; column < columns; ++column) {
            const std::u16string text = document.Cell(table, row, column);
            if (!matcher.Matches(text)) continue;
            std::u16string replaced = matcher.ReplaceAll(text, replacement);
            // A replacement that leaves the text as it was makes no change.
            if (replaced != text) changes.push_back({row, column, std::move(replaced)});
        }
    return changes;
}

}  // namespace velquor
