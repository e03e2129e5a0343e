#pragma once
// Comma- and tab-separated text as spreadsheet programs write and read it
// (RFC 4180): records end in CR LF; a field holding the separator, a quote, a
// CR or an LF is put in quotes, its quotes doubled. Tab-separated files follow
// the same rule with a tab in place of the comma.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

enum class CsvSeparator { Comma, Tab };

char SeparatorCharacter(CsvSeparator separator);

// The separator a file name calls for: a tab for ".tsv" and ".tab", a comma otherwise.
CsvSeparator SeparatorForFileName(std::string_view fileName);

// Appends one record and its CR LF; 8-bit or UTF-16 text alike.
template <class Ch>
void AppendCsvRecord(std::basic_string<Ch>& out, const std::vector<std::basic_string<Ch>>& fields,
                     CsvSeparator separator) {
    const Ch split = Ch(SeparatorCharacter(separator));
    const Ch special[] = {split, Ch('"'), Ch('\r'), Ch('\n'), Ch(0)};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += split;
        const std::basic_string<Ch>& field = fields[i];
        if (field.find_first_of(special) == std::basic_string<Ch>::npos) {
            out += field;
            continue;
        }
        out += Ch('"');
        for (const Ch c : field) {
            if (c == Ch('"')) out += Ch('"');
            out += c;
        }
        out += Ch('"');
    }
    out += Ch('\r');
    out += Ch('\n');
}

// Reads records one by one from a file's bytes.
//
// Lenient where spreadsheet programs differ: a UTF-8 byte-order mark at the
// start is skipped; a record may end in CR LF, a lone LF or a lone CR, and
// the last one in nothing; a quote inside a field that does not begin with
// one is an ordinary character. Refused: a quoted field without its closing
// quote, text between a closing quote and the next separator or line end,
// and a record of more than kMaxCsvFields fields.
class CCsvReader {
public:
    static constexpr std::size_t kMaxCsvFields = 1'000'000;

    CCsvReader(std::string_view text, CsvSeparator separator);

    // The next record's fields, as they stand in the file (no encoding is
    // checked here). False at the end of the text, or on an error (Error()
    // then says what, and where).
    bool Next(std::vector<std::string>& fields);
    const std::string& Error() const { return m_error; }
    // The line on which the record read last begins, from 1.
    std::size_t RecordLine() const { return m_recordLine; }

private:
    bool Fail(const std::string& what);
    // Steps over a line end at m_at, counting the line; false when none stands there.
    bool SkipLineEnd();

    std::string_view m_text;
    char m_separator;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
    std::size_t m_recordLine = 0;
    std::string m_error;
};

}  // namespace velquor
