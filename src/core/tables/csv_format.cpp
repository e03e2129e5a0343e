/*
 * Parses separated text with one cursor m_at over the bytes and a line counter m_line. Each Next
 * call reads one record and leaves the cursor after its line end, so records come out in file
 * order. Fail stores the message and moves the cursor to the end, so every later Next returns
 * false.
 */
#include "core/tables/csv_format.h"

#include "core/platform/path_rules.h"

namespace velquor {

char SeparatorCharacter(CsvSeparator separator) { return separator == CsvSeparator::Tab ? '\t' : ','; }

CsvSeparator SeparatorForFileName(std::string_view fileName) {
    return HasExtension(fileName, ".tsv") || HasExtension(fileName, ".tab") ? CsvSeparator::Tab : CsvSeparator::Comma;
}

CCsvReader::CCsvReader(std::string_view text, CsvSeparator separator)
    : m_text(text), m_separator(SeparatorCharacter(separator)) {
    // A UTF-8 byte-order mark is skipped so that it does not land in the first field.
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_at = 3;
}

bool CCsvReader::Fail(const std::string& what) {
    m_error = "line " + std::to_string(m_line) + ": " + what;
    m_at = m_text.size();
    return false;
}

bool CCsvReader::SkipLineEnd() {
    if (m_at >= m_text.size()) return false;
    if (m_text[m_at] == '\r') {
        // CR LF counts as one line end; a lone CR also counts as one.
        m_at += m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n' ? 2 : 1;
    } else if (m_text[m_at] == '\n') {
        ++m_at;
    } else {
        return false;
    }
    ++m_line;
    return true;
}

bool CCsvReader::Next(std::vector<std::string>& fields) {
    fields.clear();
    if (m_at >= m_text.size()) return false;
    m_recordLine = m_line;
    for (;;) {
        // The check comes before a field is added, so a record holds at most kMaxCsvFields fields.
        if (fields.size() == kMaxCsvFields)
            return Fail("a record has more than " + std::to_string(kMaxCsvFields) + " fields");
        std::string& field = fields.emplace_back();
        if (m_at < m_text.size() && m_text[m_at] == '"') {
            ++m_at;
            for (;;) {
                const std::size_t quote = m_text.find('"', m_at);
                if (quote == std::string_view::npos) return Fail("a quoted field has no closing quote");
                // Line ends inside quotes advance the line count, so later errors and RecordLine
                // stay right; a CR LF pair counts once.
                for (std::size_t i = m_at; i < quote; ++i)
                    if (m_text[i] == '\n' || (m_text[i] == '\r' && (i + 1 == quote || m_text[i + 1] != '\n'))) ++m_line;
                field.append(m_text.substr(m_at, quote - m_at));
                m_at = quote + 1;
                // A doubled quote stands for one quote and the field goes on: "a""b" gives a"b.
                if (m_at < m_text.size() && m_text[m_at] == '"') {
                    field += '"';
                    ++m_at;
                    continue;
                }
                break;
            }
            if (m_at < m_text.size() && m_text[m_at] != m_separator && m_text[m_at] != '\r' && m_text[m_at] != '\n')
                return Fail("text follows the closing quote of a field");
        } else {
            const char stops[] = {m_separator, '\r', '\n'};
            const std::size_t end = m_text.find_first_of(std::string_view(stops, sizeof stops), m_at);
            const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
            field.assign(m_text.substr(m_at, stop - m_at));
            m_at = stop;
        }
        // A separator at the very end gives one more empty field: "a," reads as "a" and "".
        if (m_at < m_text.size() && m_text[m_at] == m_separator) {
            ++m_at;
            continue;
        }
        SkipLineEnd();
        return true;
    }
}

}  // namespace velquor
