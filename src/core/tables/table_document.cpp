#include "core/tables/table_document.h"

#include "core/platform/code_page.h"
#include "core/tables/table_rows.h"
#include "core/tables/table_scan.h"
#include "core/tables/table_writer.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace velquor {
namespace {

std::u16string ToUnits(std::string_view bytes) { return CodePageToUtf16(bytes); }
std::u16string ToUnits(std::u16string_view units) { return std::u16string(units); }

std::string CharacterReason(char16_t unfit) {
    return "the character " + Utf16ToUtf8(std::u16string_view(&unfit, 1)) + " cannot be stored in this 8-bit text file";
}

template <class Ch>
class CTableDocumentOf final : public CTableDocument {
public:
    using String = std::basic_string<Ch>;
    using View = std::basic_string_view<Ch>;

    CTableDocumentOf(String text, TextEncoding encoding, std::string strayByte)
        : m_text(std::move(text)), m_encoding(encoding), m_strayByte(std::move(strayByte)) {
        const View document(m_text);
        m_lineEnd = DocumentLineEnd<Ch>(document);
        std::vector<TableSpan<Ch>> spans = ScanTables<Ch>(document, m_lineEnd);
        m_tables.reserve(spans.size());
        for (TableSpan<Ch>& span : spans) {
            Table table;
            table.rows = ReadTableRows<Ch>(document, span, m_lineEnd);
            table.span = std::move(span);
            m_tables.push_back(std::move(table));
        }
    }

    bool WasUtf16() const override { return m_encoding != TextEncoding::EightBit; }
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
        const auto edit = t.edits.find({row, column});
        if (edit != t.edits.end()) return edit->second;
        return ToUnits(t.rows.Cell(m_text, row, column));
    }

    std::vector<std::vector<std::size_t>> RowLines() const override {
        std::vector<std::vector<std::size_t>> lines(m_tables.size());
        std::size_t at = 0, line = 1;
        for (std::size_t t = 0; t < m_tables.size(); ++t) {
            lines[t].reserve(m_tables[t].rows.rows.size());
            for (const TableRow& row : m_tables[t].rows.rows) {
                if (row.begin < at) at = 0, line = 1;  // rows stand in file order; this is only a safeguard
                line += static_cast<std::size_t>(std::count(m_text.begin() + static_cast<std::ptrdiff_t>(at),
                                                            m_text.begin() + static_cast<std::ptrdiff_t>(row.begin),
                                                            Ch('\n')));
                at = row.begin;
                lines[t].push_back(line);
            }
        }
        return lines;
    }

    bool SetCell(std::size_t table, std::size_t row, std::size_t column, std::u16string_view text) override {
        if (table >= m_tables.size()) return false;
        Table& t = m_tables[table];
        if (row >= t.rows.rows.size() || column >= t.rows.columns || (row == 0 && column == 0)) return false;
        if (Cell(table, row, column) == text) return true;
        // The text the file has is no edit: a row whose edits are all taken back is saved as it was.
        if (ToUnits(t.rows.Cell(m_text, row, column)) == text) t.edits.erase({row, column});
        else t.edits[{row, column}] = std::u16string(text);
        m_unsaved = true;
        return true;
    }

    bool IsEdited(std::size_t table) const override {
        return table < m_tables.size() && !m_tables[table].edits.empty();
    }

    bool SaveBytes(std::string& bytes, std::string& reason) const override {
        bytes.clear();
        reason.clear();
        if (m_tables.empty()) {
            reason = "no table was found in it, so it is left as it is";
            return false;
        }
        String out;
        if (!Assemble(out, reason)) return false;
        if constexpr (sizeof(Ch) == 1) {
            bytes = std::move(out);
        } else {
            // 8-bit text when the code page holds every character, unless its
            // first two bytes would then read as a UTF-16 mark.
            if (!EncodeCodePage(out, bytes) || HasUtf16Mark(bytes)) {
                TextContent content;
                content.encoding = m_encoding;
                content.units = std::move(out);
                content.strayByte = m_strayByte;
                bytes = EncodeAsRead(content);
            }
        }
        return true;
    }

private:
    struct Table {
        TableSpan<Ch> span;
        TableRows<Ch> rows;
        std::map<std::pair<std::size_t, std::size_t>, std::u16string> edits;
    };

    // A stretch of the text read that the saved text holds anew: [begin, end)
    // became size characters.
    struct Rewrite {
        std::size_t begin;
        std::size_t end;
        std::size_t size;
    };

    // True when the saved text reads back as this document with its edits:
    // read with the same line ends, opened as tables when it was, holding the
    // same tables under the same names where they stood, and in every edited
    // table the same rows and cells but for the edits. A cell holding a tab, a
    // line end or a marker word would break that, and so would a CR LF made in
    // a document read with LF alone, or an edit of the text that names a table
    // or marks the document as tables; such a document is not saved. An
    // unedited table keeps its bytes, so standing where it stood, read with the
    // same line ends, it reads as it did.
    bool ReadsBackAsEdited(View saved, const std::vector<Rewrite>& rewrites) const {
        if (DocumentLineEnd<Ch>(saved) != m_lineEnd) return false;
        if (!IsTableDocument<Ch>(saved) && IsTableDocument<Ch>(View(m_text))) return false;
        const std::vector<TableSpan<Ch>> spans = ScanTables<Ch>(saved, m_lineEnd);
        if (spans.size() != m_tables.size()) return false;
        std::size_t passed = 0;
        std::ptrdiff_t shift = 0;
        // Where a position of the text read outside every rewrite lies in the saved text.
        const auto moved = [&](std::size_t at) {
            for (; passed < rewrites.size() && rewrites[passed].end <= at; ++passed)
                shift += std::ptrdiff_t(rewrites[passed].size) -
                         std::ptrdiff_t(rewrites[passed].end - rewrites[passed].begin);
            return std::size_t(std::ptrdiff_t(at) + shift);
        };
        for (std::size_t i = 0; i < m_tables.size(); ++i) {
            const Table& t = m_tables[i];
            if (spans[i].name != t.span.name || spans[i].begin != moved(t.span.begin) ||
                spans[i].end != moved(t.span.end))
                return false;
            if (!t.edits.empty() && !RowsReadBackAsEdited(t, saved, spans[i])) return false;
        }
        return true;
    }

    // True when the table that span marks in the saved text has the rows and
    // cells of table t with its edits.
    bool RowsReadBackAsEdited(const Table& t, View saved, const TableSpan<Ch>& span) const {
        const TableRows<Ch> again = ReadTableRows<Ch>(saved, span, m_lineEnd);
        if (again.rows.size() != t.rows.rows.size()) return false;
        const std::size_t columns = std::max(t.rows.columns, again.columns);
        for (std::size_t row = 0; row < again.rows.size(); ++row) {
            const std::vector<View> expected = RowCells(t.rows, m_text, row);
            const std::vector<View> got = RowCells(again, saved, row);
            for (std::size_t column = row == 0 ? 1 : 0; column < columns; ++column) {
                const View want = column < expected.size() && column < t.rows.columns ? expected[column] : View();
                const View have = column < got.size() && column < again.columns ? got[column] : View();
                const auto edit = t.edits.find({row, column});
                if (edit == t.edits.end() ? want != have : ToUnits(have) != edit->second) return false;
            }
        }
        return true;
    }

    // The cells a row holds, split once.
    static std::vector<View> RowCells(const TableRows<Ch>& rows, View document, std::size_t row) {
        const TableRow& source = rows.rows[row];
        if (source.merged == TableRow::kOwnLine)
            return SplitCells<Ch>(document.substr(source.begin, source.end - source.begin));
        const auto& cells = rows.merged[source.merged];
        return std::vector<View>(cells.begin(), cells.end());
    }

    // The number of tab-separated fields a row was read with, empty ones at its
    // end included (a row made of several lines: the cells it gathered).
    static std::size_t FieldCount(const TableRows<Ch>& rows, View document, std::size_t row) {
        const TableRow& source = rows.rows[row];
        if (source.merged != TableRow::kOwnLine) return rows.merged[source.merged].size();
        const View line = document.substr(source.begin, source.end - source.begin);
        return static_cast<std::size_t>(std::count(line.begin(), line.end(), Ch('\t'))) + 1;
    }

    // The document with every edited row written anew in its place, in the
    // writer's form: its K cells joined by tabs, then the line end; a row read
    // with more fields than K keeps them (they are empty), so the file changes
    // only where the user edited. A row made of several lines becomes one.
    // Every other byte is copied as it was read.
    bool Assemble(String& out, std::string& reason) const {
        const View document(m_text);
        const std::size_t lineEndLength = LineEndLength(m_lineEnd);
        out.reserve(m_text.size() + m_text.size() / 64);
        std::vector<Rewrite> rewrites;
        std::size_t copied = 0;
        for (const Table& t : m_tables) {
            for (auto edit = t.edits.begin(); edit != t.edits.end();) {
                const std::size_t row = edit->first.first;
                const TableRow& source = t.rows.rows[row];
                out.append(document.substr(copied, source.begin - copied));
                const std::size_t written = out.size();
                char16_t unfit = 0;
                bool fits = true;
                const auto cell = [&](std::size_t column) -> String {
                    // The heading row keeps the first cell it had, which the table never shows.
                    if (row == 0 && column == 0) return String(t.rows.FileCell(document, 0, 0));
                    const auto changed = t.edits.find({row, column});
                    if (changed == t.edits.end()) return String(t.rows.Cell(document, row, column));
                    if constexpr (sizeof(Ch) == 1) {
                        std::string encoded;
                        if (!EncodeCodePage(changed->second, encoded, &unfit)) fits = false;
                        return encoded;
                    } else {
                        return changed->second;
                    }
                };
                WriteTableRow<Ch>(out, std::max(t.rows.columns, FieldCount(t.rows, document, row)), cell, m_lineEnd);
                if (!fits) {
                    reason = CharacterReason(unfit);
                    return false;
                }
                copied = source.end + lineEndLength;
                rewrites.push_back({source.begin, copied, out.size() - written});
                while (edit != t.edits.end() && edit->first.first == row) ++edit;
            }
        }
        out.append(document.substr(copied));
        if (!rewrites.empty() && !ReadsBackAsEdited(View(out), rewrites)) {
            reason =
                "the edited document would not read back as it was edited (a cell holds a tab, a line end or a "
                "table marker word, or the edit would change how the document's tables are found)";
            return false;
        }
        return true;
    }

    String m_text;
    TextEncoding m_encoding;
    std::string m_strayByte;  // an odd last byte after the UTF-16 text, kept when it stays UTF-16
    TableLineEnd m_lineEnd = TableLineEnd::CrLf;
    std::vector<Table> m_tables;
};

}  // namespace

bool IsTableText(const TextContent& content) {
    return content.WasUtf16() ? IsTableDocument<char16_t>(content.units) : IsTableDocument<char>(content.bytes);
}

std::unique_ptr<CTableDocument> CTableDocument::Read(TextContent content) {
    if (content.WasUtf16())
        return std::make_unique<CTableDocumentOf<char16_t>>(std::move(content.units), content.encoding,
                                                            std::move(content.strayByte));
    return std::make_unique<CTableDocumentOf<char>>(std::move(content.bytes), content.encoding, std::string());
}

}  // namespace velquor
