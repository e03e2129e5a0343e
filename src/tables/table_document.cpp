/*
 * Parses text into tables and keeps cell edits apart from the source text until saving. One
 * template serves 8-bit code-page text and UTF-16 text: it scans table spans, reads their rows,
 * and answers cells from an edit map first and the source second. Saving copies the source and
 * splices in a rewrite of each edited table, checking first that the rewrite scans back as the
 * same table with the same cells. Unedited tables and the text between tables are copied unit for
 * unit.
 */
#include "tables/table_document.h"

#include "platform/code_page.h"
#include "tables/table_rows.h"
#include "tables/table_scan.h"
#include "tables/table_writer.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace velquor {
namespace {

std::u16string ToUnits(std::string_view bytes) {
    std::u16string units(bytes.size(), u'\0');
    // Each byte maps through the code page to one unit, so the result has as many units as the
    // input has bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i) units[i] = CodePageToUnicode(static_cast<unsigned char>(bytes[i]));
    return units;
}
// UTF-16 text needs no mapping; this overload lets the template call ToUnits for either width.
std::u16string ToUnits(std::u16string_view units) { return std::u16string(units); }

std::string CharacterReason(char16_t unfit) {
    return "the character " + Utf16ToUtf8(std::u16string_view(&unfit, 1)) + " cannot be stored in this 8-bit text file";
}

template <class Ch>
class CTableDocumentOf final : public CTableDocument {
public:
    using String = std::basic_string<Ch>;
    using View = std::basic_string_view<Ch>;

    explicit CTableDocumentOf(String text, bool wasUtf16) : m_text(std::move(text)), m_wasUtf16(wasUtf16) {
        const View document(m_text);
        // The line end is found once and used for scanning, reading and writing, so rewritten
        // tables use the file's own.
        m_lineEnd = DocumentLineEnd<Ch>(document);
        std::vector<TableSpan<Ch>> spans = ScanTables<Ch>(document, m_lineEnd);
        m_tables.reserve(spans.size());
        for (TableSpan<Ch>& span : spans) {
            Table table;
            table.rows = ReadTableRows<Ch>(document, span, m_lineEnd);
            table.span = std::move(span);
            m_tables.push_back(std::move(table));
        }
        // An edited table never reaches into the next one.
        for (std::size_t i = 0; i + 1 < m_tables.size(); ++i)
            m_tables[i].rows.spanEnd = std::min(m_tables[i].rows.spanEnd, m_tables[i + 1].span.begin);
    }

    bool WasUtf16() const override { return m_wasUtf16; }
    std::size_t TableCount() const override { return m_tables.size(); }

    std::u16string Name(std::size_t table) const override {
        return table < m_tables.size() ? ToUnits(View(m_tables[table].span.name)) : std::u16string();
    }
    std::size_t RowCount(std::size_t table) const override {
        return table < m_tables.size() ? m_tables[table].rows.rows.size() : 0;
    }
    std::size_t ColumnCount(std::size_t table) const override {
        return table < m_tables.size() ? m_tables[table].rows.columns : 0;
    }

    std::u16string Cell(std::size_t table, std::size_t row, std::size_t column) const override {
        if (table >= m_tables.size()) return {};
        const Table& t = m_tables[table];
        // Edits are keyed by (row, column) in table numbering, headings included, and take
        // precedence over the source text.
        const auto edit = t.edits.find({row, column});
        if (edit != t.edits.end()) return edit->second;
        return ToUnits(t.rows.Cell(m_text, row, column));
    }

    bool SetCell(std::size_t table, std::size_t row, std::size_t column, std::u16string_view text) override {
        if (table >= m_tables.size()) return false;
        Table& t = m_tables[table];
        // Only the corner cell (0, 0) is refused; other heading cells can be set.
        if (row >= t.rows.rows.size() || column >= t.rows.columns || (row == 0 && column == 0)) return false;
        // Setting a cell to what it already shows adds no edit and leaves the unsaved flag
        // unchanged.
        if (Cell(table, row, column) == text) return true;
        t.edits[{row, column}] = std::u16string(text);
        m_unsaved = true;
        return true;
    }

    bool IsEdited(std::size_t table) const override {
        return table < m_tables.size() && !m_tables[table].edits.empty();
    }

    bool SaveBytes(std::string& bytes, std::string& reason) const override {
        bytes.clear();
        reason.clear();
        // With no tables there is nothing to rewrite, so saving is refused with a reason.
        if (m_tables.empty()) {
            reason = "no table was found in it, so it is left as it is";
            return false;
        }
        String out;
        if (!Assemble(out, reason)) return false;
        // 8-bit documents are written back as assembled. UTF-16 documents go to the code page when
        // EncodeCodePage succeeds, else to little-endian UTF-16.
        if constexpr (sizeof(Ch) == 1) {
            bytes = std::move(out);
        } else {
            if (!EncodeCodePage(out, bytes)) bytes = EncodeUtf16LittleEndian(out);
        }
        return true;
    }

private:
    struct Table {
        TableSpan<Ch> span;
        TableRows<Ch> rows;
        // Cells changed by SetCell; an empty map means Assemble copies the table from the source
        // unchanged.
        std::map<std::pair<std::size_t, std::size_t>, std::u16string> edits;
    };

    // True when the rewritten text of an edited table reads back as one table
    // of the same name, rows and cells. A cell holding a tab, a line end or a
    // marker word would not; such a table is not saved, so the file keeps what
    // it had. The text around the table cannot change how it reads: the scan
    // goes on after the table's own "TableEnd", which the check finds first.
    bool ReadsBackAsEdited(std::size_t table, View text) const {
        const std::vector<TableSpan<Ch>> spans = ScanTables<Ch>(text, m_lineEnd);
        // The rewrite must hold exactly one table, starting at offset 0, with the same name.
        if (spans.size() != 1 || spans[0].begin != 0 || spans[0].name != m_tables[table].span.name) return false;
        const TableRows<Ch> again = ReadTableRows<Ch>(text, spans[0], m_lineEnd);
        const Table& t = m_tables[table];
        if (again.rows.size() != t.rows.rows.size()) return false;
        // The wider column count of the two, so a cell present on only one side is compared with
        // an empty view.
        const std::size_t columns = std::max(t.rows.columns, again.columns);
        for (std::size_t row = 0; row < again.rows.size(); ++row) {
            const std::vector<View> expected = RowCells(t.rows, m_text, row);
            const std::vector<View> got = RowCells(again, text, row);
            // Row 0 starts at column 1, skipping the corner cell, which SetCell never edits.
            for (std::size_t column = row == 0 ? 1 : 0; column < columns; ++column) {
                const View want = column < expected.size() && column < t.rows.columns ? expected[column] : View();
                const View have = column < got.size() && column < again.columns ? got[column] : View();
                const auto edit = t.edits.find({row, column});
                // An unedited cell must match the source unit for unit; an edited cell must
                // convert back to the edit's text.
                if (edit == t.edits.end() ? want != have : ToUnits(have) != edit->second) return false;
            }
        }
        return true;
    }

    // The cells a row holds, split once.
    static std::vector<View> RowCells(const TableRows<Ch>& rows, View document, std::size_t row) {
        const TableRow& source = rows.rows[row];
        // A kOwnLine row is split from its span of the text; any other row indexes a stored cell
        // list in rows.merged.
        if (source.merged == TableRow::kOwnLine)
            return SplitCells<Ch>(document.substr(source.begin, source.end - source.begin));
        const auto& cells = rows.merged[source.merged];
        return std::vector<View>(cells.begin(), cells.end());
    }

    // The document with every edited table rewritten in place.
    bool Assemble(String& out, std::string& reason) const {
        const View document(m_text);
        // An eighth more than the source gives rewritten tables room to grow without repeated
        // reallocation.
        out.reserve(m_text.size() + m_text.size() / 8);
        std::size_t copied = 0;
        for (const Table& t : m_tables) {
            if (t.edits.empty()) continue;
            // Copies the source between the previous edited table's end and this table's start.
            out.append(document.substr(copied, t.span.begin - copied));
            bool fits = true;
            char16_t unfit = 0;
            const auto cell = [&](std::size_t row, std::size_t column) -> String {
                const auto edit = t.edits.find({row, column});
                if (edit == t.edits.end()) return String(t.rows.Cell(document, row, column));
                if constexpr (sizeof(Ch) == 1) {
                    std::string encoded;
                    // In an 8-bit file, an edit with a character the code page cannot hold clears
                    // fits and records that character for the reason.
                    if (!EncodeCodePage(edit->second, encoded, &unfit)) fits = false;
                    return encoded;
                } else {
                    return edit->second;
                }
            };
            // Marks where this table's text starts in out, so the check below reads only the
            // rewritten table.
            const std::size_t written = out.size();
            WriteTable<Ch>(out, View(t.span.name), t.rows.rows.size(), t.rows.columns, cell, m_lineEnd);
            // fits is checked only after WriteTable, because the cell lambda that sets it runs
            // inside WriteTable.
            if (!fits) {
                reason = CharacterReason(unfit);
                return false;
            }
            // The table's index is recovered from its address within m_tables.
            if (!ReadsBackAsEdited(std::size_t(&t - m_tables.data()), View(out).substr(written))) {
                reason =
                    "an edited table would not read back as it was edited (a cell or the table's name holds a "
                    "tab, a line end or a table marker word)";
                return false;
            }
            // Resumes after the table's rows, which the constructor clamped to the next table's
            // start, so no source text is copied twice.
            copied = t.rows.spanEnd;
        }
        // Copies the rest after the last edited table; with no edits, out equals the source text.
        out.append(document.substr(copied));
        return true;
    }

    String m_text;
    bool m_wasUtf16;
    TableLineEnd m_lineEnd = TableLineEnd::CrLf;
    std::vector<Table> m_tables;
};

}  // namespace

bool IsTableText(const TextContent& content) {
    return content.WasUtf16() ? IsTableDocument<char16_t>(content.units) : IsTableDocument<char>(content.bytes);
}

std::unique_ptr<CTableDocument> CTableDocument::Read(TextContent content) {
    // The content's own flag picks the unit width; its units or bytes are moved into the document,
    // which then holds the text.
    if (content.WasUtf16()) return std::make_unique<CTableDocumentOf<char16_t>>(std::move(content.units), true);
    return std::make_unique<CTableDocumentOf<char>>(std::move(content.bytes), false);
}

}  // namespace velquor
