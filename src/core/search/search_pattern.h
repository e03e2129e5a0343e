#pragma once
// What a search looks for: a value, found anywhere inside a cell or a line,
// or a regular expression in Perl's syntax, either of them with or without
// regard to letter case (Unicode's case folding). Expressions are run by
// PCRE2 with limits, so no pattern can make a search run away.
//
// One object serves one thread: it keeps the matching state of its last call.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velquor {

struct SearchOptions {
    std::u16string pattern;
    bool regex = false;
    bool ignoreCase = false;
};

class CSearchPattern {
public:
    CSearchPattern();
    ~CSearchPattern();
    CSearchPattern(const CSearchPattern&) = delete;
    CSearchPattern& operator=(const CSearchPattern&) = delete;

    // False with the reason for an empty pattern or an expression that does
    // not compile (the reason then names the place in the pattern).
    bool Compile(const SearchOptions& options, std::string& error);
    const SearchOptions& Options() const { return m_options; }

    // A value searched with regard to case: its matches are found by a plain search.
    bool IsExactValue() const { return !m_options.regex && !m_options.ignoreCase; }
    // The value in the 8-bit code page; nothing when the code page lacks one
    // of its characters, so that no 8-bit text can hold it.
    const std::optional<std::string>& ExactValue8() const { return m_value8; }

    // True when text (a whole cell or line: "^" and "$" match at its ends) holds a match.
    bool Matches(std::u16string_view text);
    // For values: the first match in text at or after from, or npos; length
    // is then the length of the match (ignoring case, it may differ from the
    // value's own).
    std::size_t FindValue(std::u16string_view text, std::size_t from, std::size_t& length);
    // The empty text matches: every empty cell then is a hit.
    bool MatchesEmpty() const { return m_matchesEmpty; }

    // For an expression: a text that every match of it holds (the longest
    // stretch of plain characters of its top level), so that a cell or line
    // without it needs no run of the expression; empty when there is none.
    // Ignoring case, it is found without regard to the case of ASCII letters
    // (letters with other case forms outside ASCII never belong to it).
    bool HasLiteral() const { return !m_literal.empty(); }
    // The first place of the literal in text at or after from, or npos.
    std::size_t FindLiteral(std::u16string_view text, std::size_t from) const;
    // The same in 8-bit text. HasLiteral8 is false when the code page lacks
    // one of its characters: then no 8-bit text can match.
    bool HasLiteral8() const { return m_literal8.has_value(); }
    std::size_t FindLiteral8(std::string_view text, std::size_t from) const;
    std::size_t LiteralLength() const { return m_literal.size(); }

    // Texts the expression gave up on, its limits of work reached.
    std::uint64_t GaveUp() const { return m_gaveUp; }

private:
    // The library's result for text from offset: >= 0 a match, -1 none.
    int Run(std::u16string_view text, std::size_t offset);
    void Release();

    SearchOptions m_options;
    std::optional<std::string> m_value8;
    std::u16string m_literal;               // ignoring case: in lower case
    std::optional<std::string> m_literal8;  // the same in the code page
    void* m_code = nullptr;                 // pcre2_code_16
    void* m_matchData = nullptr;            // pcre2_match_data_16
    void* m_context = nullptr;              // pcre2_match_context_16
    void* m_jitStack = nullptr;             // pcre2_jit_stack_16
    bool m_matchesEmpty = false;
    std::uint64_t m_gaveUp = 0;
};

}  // namespace velquor
