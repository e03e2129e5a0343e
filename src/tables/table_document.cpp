#include "tables/table_document.h"

#include "tables/table_rows.h"
#include "tables/table_scan.h"
#include "tables/table_writer.h"
#include "text/code_page.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace velquor {
namespace {

std::u16string ToUnits(std::string_view bytes) {
    std::u16string units(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) units[i] = CodePageToUnicode(static_cast<unsigned char>(bytes[i]));
    return units;
}
std::u16string ToUnits(std::u16string_view units) { return std::u16string(units); }

std::string CharacterReason(char16_t unfit) {
    return "the character " + Utf16ToUtf8(std::u16string_view(&unfit, 1)) +
           " cannot be stored in this 8-bit text file";
}

template <class Ch>
class CTableDocumentOf final : public CTableDocument {
public:
    using String = std::basic_string<Ch>;
    using View = std::basic_string_view<Ch>;

    explicit CTableDocumentOf(String text, bool wasUtf16) : m_text(std::move(text)), m_wasUtf16(wasUtf16) {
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
        const auto edit = t.edits.find({row, column});
        if (edit != t.edits.end()) return edit->second;
        return ToUnits(t.rows.Cell(m_text, row, column));
    }

    bool SetCell(std::size_t table, std::size_t row, std::size_t column, std::u16string_view text) override {
        if (table >= m_tables.size()) return false;
        Table& t = m_tables[table];
        if (row >= t.rows.rows.size() || column >= t.rows.columns || (row == 0 && column == 0)) return false;
        if (Cell(table, row, column) == text) return true;
        t.edits[{row, column}] = std::u16string(text);
        m_unsaved = true;
        return true;
    }

    bool IsEdited(std::size_t table) const override { return table < m_tables.size() && !m_tables[table].edits.empty(); }

    bool SaveBytes(std::string& bytes, std::string& reason) const override {
        bytes.clear();
        reason.clear();
        if (m_tables.empty()) {
            reason = "no table was found in it, so it is left as it is";
            return false;
        }
        String out;
        if (!Assemble(out, reason)) return false;
        if (!ReadsBackAsEdited(out)) {
            reason = "an edited table would not read back as it was edited (a cell or the table's name holds a "
                     "tab, a line end or a table marker word)";
            return false;
        }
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
        std::map<std::pair<std::size_t, std::size_t>, std::u16string> edits;
    };

    // True when text, read as a document, gives every edited table with the
    // same name and cells. A name or cell holding a tab, a line end or a
    // marker word can make the rewritten table read differently; such text is
    // not saved, so the file keeps what it had.
    bool ReadsBackAsEdited(const String& text) const {
        const CTableDocumentOf again(text, m_wasUtf16);
        if (again.TableCount() != TableCount()) return false;
        for (std::size_t t = 0; t < m_tables.size(); ++t) {
            if (m_tables[t].edits.empty()) continue;
            if (again.Name(t) != Name(t) || again.RowCount(t) != RowCount(t)) return false;
            const std::size_t columns = std::max(ColumnCount(t), again.ColumnCount(t));
            for (std::size_t row = 0; row < RowCount(t); ++row)
                for (std::size_t column = 0; column < columns; ++column)
                    if (again.Cell(t, row, column) != Cell(t, row, column)) return false;
        }
        return true;
    }

    // The document with every edited table rewritten in place.
    bool Assemble(String& out, std::string& reason) const {
        const View document(m_text);
        out.reserve(m_text.size() + m_text.size() / 8);
        std::size_t copied = 0;
        for (const Table& t : m_tables) {
            if (t.edits.empty()) continue;
            out.append(document.substr(copied, t.span.begin - copied));
            bool fits = true;
            char16_t unfit = 0;
            const auto cell = [&](std::size_t row, std::size_t column) -> String {
                const auto edit = t.edits.find({row, column});
                if (edit == t.edits.end()) return String(t.rows.Cell(document, row, column));
                if constexpr (sizeof(Ch) == 1) {
                    std::string encoded;
                    if (!EncodeCodePage(edit->second, encoded, &unfit)) fits = false;
                    return encoded;
                } else {
                    return edit->second;
                }
            };
            WriteTable<Ch>(out, View(t.span.name), t.rows.rows.size(), t.rows.columns, cell, m_lineEnd);
            if (!fits) {
                reason = CharacterReason(unfit);
                return false;
            }
            copied = t.rows.spanEnd;
        }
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
    if (content.WasUtf16()) return std::make_unique<CTableDocumentOf<char16_t>>(std::move(content.units), true);
    return std::make_unique<CTableDocumentOf<char>>(std::move(content.bytes), false);
}

}  // namespace velquor
