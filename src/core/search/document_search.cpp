#include "core/search/document_search.h"

#include "core/platform/code_page.h"
#include "core/search/search_pattern.h"
#include "core/tables/table_document.h"
#include "core/tables/table_rows.h"
#include "core/tables/table_scan.h"
#include "core/tables/text_search.h"
#include "core/text/text_codec.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace velquor {
namespace {

// The sink is asked whether to stop once per this many cells, lines or matches.
constexpr std::size_t kStopCheckEvery = 4096;

// Where the line that begins at from ends (its line end, or the text's end).
template <class Ch>
std::size_t LineEndFrom(std::basic_string_view<Ch> text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        const char16_t c = static_cast<char16_t>(text[i]);
        if (c == u'\r' || c == u'\n') return i;
        if constexpr (sizeof(Ch) == 2) {
            if (c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1') return i;
        }
    }
    return text.size();
}

// The length of the line end at position at (which is one).
template <class Ch>
std::size_t LineEndLength(std::basic_string_view<Ch> text, std::size_t at) {
    return text[at] == Ch('\r') && at + 1 < text.size() && text[at + 1] == Ch('\n') ? 2 : 1;
}

// Searches one document held in units of Ch: 8-bit text only for a value
// searched with regard to case (by its bytes), UTF-16 (or 8-bit text shown
// as UTF-16) for everything.
template <class Ch>
class CDocumentSearch {
public:
    using View = std::basic_string_view<Ch>;

    CDocumentSearch(const std::string& treePath, View document, CSearchPattern& pattern, CSearchSink& sink)
        : m_treePath(treePath), m_document(document), m_pattern(pattern), m_sink(sink),
          m_byValue(!pattern.Options().regex) {}

    bool Tables();
    bool Lines();

private:
    struct Table {
        std::size_t index;
        const TableSpan<Ch>* span;
        const TableRows<Ch>* rows;
    };

    std::size_t FindValue(View text, std::size_t from, std::size_t& length) {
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

    const std::string& m_treePath;
    View m_document;
    CSearchPattern& m_pattern;
    CSearchSink& m_sink;
    bool m_byValue;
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
        if (column >= rows.columns || (r == 0 && column == 0)) continue;
        cells.emplace_back(r, column);
        next = row.begin + cellEnd;  // further matches in this cell add nothing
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
    if (!m_sink.Found(std::move(hit))) m_stopped = true;
    return !m_stopped;
}

template <class Ch>
bool CDocumentSearch<Ch>::FoundLine(std::size_t number, View line) {
    SearchHit hit;
    hit.treePath = m_treePath;
    hit.kind = HitKind::Line;
    hit.line = number;
    hit.text = Units(line);
    if (!m_sink.Found(std::move(hit))) m_stopped = true;
    return !m_stopped;
}

template <class Ch>
bool CDocumentSearch<Ch>::Lines() {
    const View text = m_document;
    if (!m_byValue) {
        for (std::size_t begin = 0, number = 1;; ++number) {
            if (!Tick()) return false;
            const std::size_t end = LineEndFrom<Ch>(text, begin);
            const View line = text.substr(begin, end - begin);
            if (Matches(line) && !FoundLine(number, line)) return false;
            if (end == text.size()) return true;
            begin = end + LineEndLength<Ch>(text, end);
        }
    }
    // Values: from match to match, counting the lines on the way.
    std::size_t length = 0;
    std::size_t lineBegin = 0, number = 1;
    std::size_t lineEnd = LineEndFrom<Ch>(text, 0);
    for (std::size_t at = FindValue(text, 0, length); at != kNotFound; at = FindValue(text, at, length)) {
        if (!Tick()) return false;
        while (at >= lineEnd && lineEnd < text.size()) {
            lineBegin = lineEnd + LineEndLength<Ch>(text, lineEnd);
            lineEnd = LineEndFrom<Ch>(text, lineBegin);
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
    if (pattern.IsExactValue()) {
        if (!pattern.ExactValue8()) return true;  // no 8-bit text can hold the value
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
