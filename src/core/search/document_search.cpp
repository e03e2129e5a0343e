#include "core/search/document_search.h"

#include "core/platform/code_page.h"
#include "core/search/search_pattern.h"
#include "core/tables/table_document.h"
#include "core/tables/table_rows.h"
#include "core/tables/table_scan.h"
#include "core/tables/text_search.h"
#include "core/text/text_codec.h"
#include "core/text/text_lines.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace velquor {
namespace {

// The sink is asked whether to stop once per this many cells, lines or matches.
constexpr std::size_t kStopCheckEvery = 4096;

// Searches one document held in units of Ch: 8-bit text for a value
// searched with regard to case (by its bytes) and for an expression with a
// literal (found in the bytes, each cell or line holding it then shown as
// UTF-16 to the expression), UTF-16 (or 8-bit text shown as UTF-16) for
// everything. A value, or an expression's literal, is found in the whole
// text first; only where it stands are cells and lines looked at.
template <class Ch>
class CDocumentSearch {
public:
    using View = std::basic_string_view<Ch>;

    CDocumentSearch(const std::string& treePath, View document, CSearchPattern& pattern, CSearchSink& sink)
        : m_treePath(treePath), m_document(document), m_pattern(pattern), m_sink(sink),
          m_byValue(!pattern.Options().regex || pattern.HasLiteral()),
          m_byLiteral(pattern.Options().regex && pattern.HasLiteral()) {}

    bool Tables();
    bool Lines();

private:
    struct Table {
        std::size_t index;
        const TableSpan<Ch>* span;
        const TableRows<Ch>* rows;
    };

    std::size_t FindValue(View text, std::size_t from, std::size_t& length) {
        if (m_byLiteral) {
            length = m_pattern.LiteralLength();
            if constexpr (sizeof(Ch) == 1) return m_pattern.FindLiteral8(text, from);
            else return m_pattern.FindLiteral(text, from);
        }
        if constexpr (sizeof(Ch) == 1) {
            length = m_pattern.ExactValue8()->size();
            return FindText<char>(text, *m_pattern.ExactValue8(), from);
        } else {
            return m_pattern.FindValue(text, from, length);
        }
    }
    bool Matches(View text) {
        if (text.empty()) return m_pattern.MatchesEmpty();
        if constexpr (sizeof(Ch) == 1) {
            if (m_byLiteral) return m_pattern.Matches(CodePageToUtf16(text));
            return FindText<char>(text, *m_pattern.ExactValue8(), 0) != kNotFound;
        } else {
            return m_pattern.Matches(text);
        }
    }
    static std::u16string Units(View text) {
        if constexpr (sizeof(Ch) == 1) {
            return CodePageToUtf16(text);
        } else {
            return std::u16string(text);
        }
    }
    // False once the sink has asked to stop.
    bool Tick() {
        if (++m_ticks % kStopCheckEvery == 0 && m_sink.Stopped()) m_stopped = true;
        return !m_stopped;
    }

    bool CellsByValue(const Table& table, std::size_t& next, std::size_t& length,
                      std::vector<std::pair<std::size_t, std::size_t>>& cells);
    bool CellsByExpression(const Table& table);
    bool FoundCell(const Table& table, std::size_t row, std::size_t column);
    bool FoundLine(std::size_t number, View line);
    // Tells the sink of a hit, with where its first match stands.
    bool Report(SearchHit& hit);

    const std::string& m_treePath;
    View m_document;
    CSearchPattern& m_pattern;
    CSearchSink& m_sink;
    bool m_byValue;    // matches found in the whole text first
    bool m_byLiteral;  // those of an expression's literal: each cell or line holding one is then matched
    std::size_t m_ticks = 0;
    bool m_stopped = false;
};

template <class Ch>
bool CDocumentSearch<Ch>::Tables() {
    const TableLineEnd lineEnd = DocumentLineEnd<Ch>(m_document);
    const std::vector<TableSpan<Ch>> spans = ScanTables<Ch>(m_document, lineEnd);
    // Values are found in the whole text first; tables without one are not read.
    std::size_t length = 0;
    std::size_t next = m_byValue ? FindValue(m_document, 0, length) : 0;
    for (std::size_t t = 0; t < spans.size(); ++t) {
        if (m_byValue) {
            while (next != kNotFound && next < spans[t].begin) {
                if (!Tick()) return false;
                next = FindValue(m_document, next + 1, length);
            }
            if (next == kNotFound) return true;
            if (next >= spans[t].end) continue;
        }
        const TableRows<Ch> rows = ReadTableRows<Ch>(m_document, spans[t], lineEnd);
        const Table table{t, &spans[t], &rows};
        if (!m_byValue) {
            if (!CellsByExpression(table)) return false;
            continue;
        }
        std::vector<std::pair<std::size_t, std::size_t>> cells;
        if (!CellsByValue(table, next, length, cells)) return false;
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        for (const auto& [row, column] : cells)
            if (!FoundCell(table, row, column)) return false;
    }
    return true;
}

// The cells holding a match of the value, from the matches in the table's
// stretch of the text (next on): a match counts where it lies wholly inside
// one cell. Rows made of several lines keep no place in the text; their cells
// are searched one by one.
template <class Ch>
bool CDocumentSearch<Ch>::CellsByValue(const Table& table, std::size_t& next, std::size_t& length,
                                       std::vector<std::pair<std::size_t, std::size_t>>& cells) {
    const TableRows<Ch>& rows = *table.rows;
    std::vector<std::size_t> ownLines;  // rows of one line each, in the order of their lines
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        if (rows.rows[r].merged != TableRow::kOwnLine) {
            const auto& merged = rows.merged[rows.rows[r].merged];
            for (std::size_t c = 0; c < std::min(merged.size(), rows.columns); ++c) {
                if (!Tick()) return false;
                if ((r > 0 || c > 0) && Matches(merged[c])) cells.emplace_back(r, c);
            }
        } else {
            ownLines.push_back(r);
        }
    }
    const Ch tab = Ch('\t');
    for (; next != kNotFound && next < table.span->end; next = FindValue(m_document, next, length)) {
        if (!Tick()) return false;
        const std::size_t at = next;
        next = at + 1;
        const auto after =
            std::upper_bound(ownLines.begin(), ownLines.end(), at,
                             [&](std::size_t position, std::size_t r) { return position < rows.rows[r].begin; });
        if (after == ownLines.begin()) continue;
        const std::size_t r = *(after - 1);
        const TableRow& row = rows.rows[r];
        if (at + length > row.end) continue;
        const View line = m_document.substr(row.begin, row.end - row.begin);
        const std::size_t offset = at - row.begin;
        const std::size_t cellEnd = std::min(line.find(tab, offset), line.size());
        if (offset + length > cellEnd) continue;  // the match runs over a tab
        const std::size_t column = static_cast<std::size_t>(std::count(line.begin(), line.begin() + offset, tab));
        next = row.begin + cellEnd;  // further matches in this cell add nothing
        if (column >= rows.columns || (r == 0 && column == 0)) continue;
        if (m_byLiteral) {
            const std::size_t tabBefore = offset == 0 ? kNotFound : line.rfind(tab, offset - 1);
            const std::size_t cellBegin = tabBefore == kNotFound ? 0 : tabBefore + 1;
            if (!Matches(line.substr(cellBegin, cellEnd - cellBegin))) continue;
        }
        cells.emplace_back(r, column);
    }
    return true;
}

template <class Ch>
bool CDocumentSearch<Ch>::CellsByExpression(const Table& table) {
    const TableRows<Ch>& rows = *table.rows;
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        const TableRow& row = rows.rows[r];
        std::vector<View> cells;
        if (row.merged == TableRow::kOwnLine) {
            cells = SplitCells<Ch>(m_document.substr(row.begin, row.end - row.begin));
        } else {
            const auto& merged = rows.merged[row.merged];
            cells.assign(merged.begin(), merged.end());
        }
        for (std::size_t c = r == 0 ? 1 : 0; c < rows.columns; ++c) {
            if (!Tick()) return false;
            if (Matches(c < cells.size() ? cells[c] : View()) && !FoundCell(table, r, c)) return false;
        }
    }
    return true;
}

template <class Ch>
bool CDocumentSearch<Ch>::FoundCell(const Table& table, std::size_t row, std::size_t column) {
    const TableRows<Ch>& rows = *table.rows;
    SearchHit hit;
    hit.treePath = m_treePath;
    hit.kind = HitKind::Cell;
    hit.table = table.index;
    hit.tableName = Units(table.span->name);
    hit.row = row;
    hit.column = column;
    hit.rowHeading = Units(rows.Cell(m_document, row, 0));
    hit.columnHeading = Units(rows.Cell(m_document, 0, column));
    hit.text = Units(rows.Cell(m_document, row, column));
    return Report(hit);
}

template <class Ch>
bool CDocumentSearch<Ch>::FoundLine(std::size_t number, View line) {
    SearchHit hit;
    hit.treePath = m_treePath;
    hit.kind = HitKind::Line;
    hit.line = number;
    hit.text = Units(line);
    return Report(hit);
}

// The match is looked for again in the hit's own text, as it shows: the
// search itself may have gone by bytes or by an expression's literal.
template <class Ch>
bool CDocumentSearch<Ch>::Report(SearchHit& hit) {
    std::size_t length = 0;
    const std::size_t at = m_pattern.FindValue(hit.text, 0, length);
    if (at != kNotFound) {
        hit.matchBegin = at;
        hit.matchLength = length;
    }
    if (!m_sink.Found(std::move(hit))) m_stopped = true;
    return !m_stopped;
}

template <class Ch>
bool CDocumentSearch<Ch>::Lines() {
    const View text = m_document;
    if (!m_byValue || m_byLiteral) {
        // Line by line: an expression runs on each line (that holds its literal).
        std::size_t length = 0;
        for (std::size_t begin = 0, number = 1;; ++number) {
            if (!Tick()) return false;
            const std::size_t end = TextLineEnd<Ch>(text, begin);
            const View line = text.substr(begin, end - begin);
            const bool candidate = !m_byLiteral || FindValue(line, 0, length) != kNotFound;
            if (candidate && Matches(line) && !FoundLine(number, line)) return false;
            if (end == text.size()) return true;
            begin = end + TextLineEndLength<Ch>(text, end);
        }
    }
    // Values: from match to match, counting the lines on the way.
    std::size_t length = 0;
    std::size_t lineBegin = 0, number = 1;
    std::size_t lineEnd = TextLineEnd<Ch>(text, 0);
    for (std::size_t at = FindValue(text, 0, length); at != kNotFound; at = FindValue(text, at, length)) {
        if (!Tick()) return false;
        while (at >= lineEnd && lineEnd < text.size()) {
            lineBegin = lineEnd + TextLineEndLength<Ch>(text, lineEnd);
            lineEnd = TextLineEnd<Ch>(text, lineBegin);
            ++number;
        }
        if (at < lineBegin || at + length > lineEnd) {
            ++at;  // the match runs over a line end
            continue;
        }
        if (!FoundLine(number, text.substr(lineBegin, lineEnd - lineBegin))) return false;
        at = lineEnd;  // further matches in this line add nothing
    }
    return true;
}

}  // namespace

bool SearchDocument(const std::string& treePath, std::string_view bytes, CSearchPattern& pattern, CSearchSink& sink) {
    if (HasUtf16Mark(bytes)) {
        const TextContent content = DecodeText(std::string(bytes));
        CDocumentSearch<char16_t> search(treePath, content.units, pattern, sink);
        return IsTableText(content) ? search.Tables() : search.Lines();
    }
    const bool table = IsTableDocument<char>(bytes);
    if (pattern.IsExactValue() || (pattern.Options().regex && pattern.HasLiteral())) {
        // No 8-bit text can hold the value, or the literal every match holds.
        if (pattern.IsExactValue() ? !pattern.ExactValue8() : !pattern.HasLiteral8()) return true;
        CDocumentSearch<char> search(treePath, bytes, pattern, sink);
        return table ? search.Tables() : search.Lines();
    }
    // Ignoring case and expressions go by characters: the 8-bit text is
    // searched as it shows, one character for each byte.
    const std::u16string units = CodePageToUtf16(bytes);
    CDocumentSearch<char16_t> search(treePath, units, pattern, sink);
    return table ? search.Tables() : search.Lines();
}

}  // namespace velquor
