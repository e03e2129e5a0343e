#include "core/search/search_pattern.h"

#include "core/platform/code_page.h"
#include "core/tables/text_search.h"
#include "core/text/text_codec.h"

#include <cctype>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace velquor {
namespace {

// Work one cell or line may cost before the expression gives up on it: the
// library's backtracking steps, its heap for backtracking, and the stack of
// compiled expressions.
constexpr std::uint32_t kMatchLimit = 2'000'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;
constexpr std::size_t kJitStackBytes = 1 << 20;

pcre2_code_16* Code(void* code) { return static_cast<pcre2_code_16*>(code); }
pcre2_match_data_16* MatchData(void* data) { return static_cast<pcre2_match_data_16*>(data); }

PCRE2_SPTR16 Units(std::u16string_view text) {
    static const char16_t kEmpty = 0;
    return reinterpret_cast<PCRE2_SPTR16>(text.empty() ? &kEmpty : text.data());
}

std::string ErrorText(int code) {
    PCRE2_UCHAR16 buffer[256];
    const int length = pcre2_get_error_message_16(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (length < 0) return "the expression cannot be read";
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), std::size_t(length)));
}

// A letter whose case forms all lie in ASCII: PCRE2 folds k and s together
// with the Kelvin sign and the long s.
bool HasOnlyAsciiCaseForms(char16_t c) {
    const char16_t lower = c | 0x20;
    return lower != u'k' && lower != u's';
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c; }

// Where the group or class that begins at begin ends (just past it), or npos
// when the pattern holds something that could change how the rest reads.
std::size_t SkipGroup(std::u16string_view pattern, std::size_t begin) {
    std::size_t depth = 0;
    for (std::size_t i = begin; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'\\') {
            if (i + 1 < pattern.size() && (pattern[i + 1] == u'Q' || pattern[i + 1] == u'E'))
                return std::u16string_view::npos;
            ++i;
        } else if (c == u'[') {
            // A class: "]" right after "[" or "[^" is a member; "[:" may begin a POSIX class.
            std::size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == u'^') ++j;
            if (j < pattern.size() && pattern[j] == u']') ++j;
            for (; j < pattern.size() && pattern[j] != u']'; ++j) {
                if (pattern[j] == u'\\') ++j;
                else if (pattern[j] == u'[' && j + 1 < pattern.size() && pattern[j + 1] == u':')
                    return std::u16string_view::npos;
            }
            if (j >= pattern.size()) return std::u16string_view::npos;
            i = j;
            if (depth == 0) return i + 1;
        } else if (c == u'(') {
            if (i + 1 < pattern.size() && (pattern[i + 1] == u'?' || pattern[i + 1] == u'*'))
                return std::u16string_view::npos;  // options, verbs, look-arounds, named groups
            ++depth;
        } else if (c == u')') {
            if (depth == 0) return std::u16string_view::npos;
            if (--depth == 0) return i + 1;
        }
    }
    return std::u16string_view::npos;
}

// The longest stretch of plain characters at the top level of an expression,
// each of which every match holds in that order; empty when there is none
// worth looking for, or when the pattern holds anything read otherwise than
// plainly (alternatives at the top, options, quoting).
std::u16string RequiredLiteral(std::u16string_view pattern, bool ignoreCase) {
    std::u16string best, run;
    const auto endRun = [&](bool dropLast) {
        if (dropLast && !run.empty()) run.pop_back();
        if (run.size() > best.size()) best = run;
        run.clear();
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char16_t c = pattern[i];
        if (c == u'|' || c == u')') return {};
        if (c == u'(' || c == u'[') {
            endRun(false);
            i = SkipGroup(pattern, i);
            if (i == std::u16string_view::npos) return {};
            continue;
        }
        if (c == u'*' || c == u'+' || c == u'?') {
            endRun(true);  // the character before may be left out or repeated
            ++i;
            continue;
        }
        if (c == u'{') {
            // A repeat count, whose digits are no characters to match.
            const std::size_t close = pattern.find(u'}', i);
            if (close == std::u16string_view::npos) return {};
            for (std::size_t j = i + 1; j < close; ++j)
                if (!(pattern[j] >= u'0' && pattern[j] <= u'9') && pattern[j] != u',' && pattern[j] != u' ') return {};
            endRun(true);
            i = close + 1;
            continue;
        }
        char16_t literal = c;
        std::size_t length = 1;
        if (c == u'\\') {
            if (i + 1 >= pattern.size()) return {};
            literal = pattern[i + 1];
            length = 2;
            if (literal == u'Q' || literal == u'E') return {};
            // Other characters after a backslash stand for themselves; letters
            // are classes, anchors or codes. Those that read more of the
            // pattern (codes, properties, references) are not followed.
            if (literal > 0x7F || std::isalnum(static_cast<unsigned char>(literal))) {
                if (literal > 0x7F || !std::strchr("dDwWsShHvVRXbBAZzGKnrtfae", static_cast<char>(literal))) return {};
                endRun(false);
                i += length;
                continue;
            }
        } else if (c == u'.' || c == u'^' || c == u'$') {
            endRun(false);
            ++i;
            continue;
        }
        if (ignoreCase && (literal > 0x7F || !HasOnlyAsciiCaseForms(literal))) {
            endRun(false);
        } else {
            run += ignoreCase ? AsciiLower(literal) : literal;
        }
        i += length;
    }
    endRun(false);
    return best.size() >= 2 ? best : std::u16string();
}

template <class Ch>
std::size_t FindIgnoringAsciiCase(std::basic_string_view<Ch> text, std::basic_string_view<Ch> lower, std::size_t from) {
    if (lower.empty() || from > text.size() || lower.size() > text.size() - from) return std::u16string_view::npos;
    const auto fold = [](Ch c) { return c >= Ch('A') && c <= Ch('Z') ? Ch(c | 0x20) : c; };
    const Ch first = lower[0];
    for (std::size_t i = from; i + lower.size() <= text.size(); ++i) {
        if (fold(text[i]) != first) continue;
        std::size_t k = 1;
        while (k < lower.size() && fold(text[i + k]) == lower[k]) ++k;
        if (k == lower.size()) return i;
    }
    return std::u16string_view::npos;
}

}  // namespace

CSearchPattern::CSearchPattern() = default;

CSearchPattern::~CSearchPattern() { Release(); }

void CSearchPattern::Release() {
    pcre2_match_data_free_16(MatchData(m_matchData));
    pcre2_match_context_free_16(static_cast<pcre2_match_context_16*>(m_context));
    pcre2_jit_stack_free_16(static_cast<pcre2_jit_stack_16*>(m_jitStack));
    pcre2_code_free_16(Code(m_code));
    m_matchData = m_context = m_jitStack = m_code = nullptr;
}

bool CSearchPattern::Compile(const SearchOptions& options, std::string& error) {
    Release();
    m_options = options;
    m_value8.reset();
    m_literal.clear();
    m_literal8.reset();
    m_gaveUp = 0;
    error.clear();
    if (options.pattern.empty()) {
        error = "there is nothing to search for";
        return false;
    }
    if (IsExactValue()) {
        std::string bytes;
        if (EncodeCodePage(options.pattern, bytes)) m_value8 = std::move(bytes);
        m_matchesEmpty = false;
        return true;
    }

    // Text that is not valid UTF-16 (a lone surrogate) is searched as it
    // stands, never refused.
    std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    flags |= options.regex ? PCRE2_UCP : PCRE2_LITERAL;
    if (options.ignoreCase) flags |= PCRE2_CASELESS;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(options.pattern.data()), options.pattern.size(), flags,
                              &errorCode, &errorOffset, nullptr);
    if (!m_code) {
        error = ErrorText(errorCode) + " (at character " + std::to_string(errorOffset + 1) + " of the expression)";
        return false;
    }
    pcre2_jit_compile_16(Code(m_code), PCRE2_JIT_COMPLETE);  // without JIT the interpreter runs it
    m_matchData = pcre2_match_data_create_from_pattern_16(Code(m_code), nullptr);
    auto* context = pcre2_match_context_create_16(nullptr);
    m_context = context;
    auto* stack = pcre2_jit_stack_create_16(32 * 1024, kJitStackBytes, nullptr);
    m_jitStack = stack;
    if (!m_matchData || !context || !stack) {
        Release();
        error = "there is not enough memory for the expression";
        return false;
    }
    pcre2_set_match_limit_16(context, kMatchLimit);
    pcre2_set_heap_limit_16(context, kHeapLimitKiB);
    pcre2_jit_stack_assign_16(context, nullptr, stack);
    m_matchesEmpty = Run(std::u16string_view(), 0) >= 0;
    m_gaveUp = 0;
    if (options.regex) {
        m_literal = RequiredLiteral(options.pattern, options.ignoreCase);
        std::string bytes;
        if (!m_literal.empty() && EncodeCodePage(m_literal, bytes)) m_literal8 = std::move(bytes);
    }
    return true;
}

std::size_t CSearchPattern::FindLiteral(std::u16string_view text, std::size_t from) const {
    if (m_options.ignoreCase) return FindIgnoringAsciiCase<char16_t>(text, m_literal, from);
    return from > text.size() ? std::u16string_view::npos : text.find(m_literal, from);
}

std::size_t CSearchPattern::FindLiteral8(std::string_view text, std::size_t from) const {
    if (!m_literal8) return std::string_view::npos;
    if (m_options.ignoreCase) return FindIgnoringAsciiCase<char>(text, *m_literal8, from);
    return FindText<char>(text, *m_literal8, from);
}

int CSearchPattern::Run(std::u16string_view text, std::size_t offset) {
    const int result = pcre2_match_16(Code(m_code), Units(text), text.size(), offset, 0, MatchData(m_matchData),
                                      static_cast<pcre2_match_context_16*>(m_context));
    if (result >= 0) return result;
    if (result != PCRE2_ERROR_NOMATCH) ++m_gaveUp;
    return -1;
}

bool CSearchPattern::Matches(std::u16string_view text) {
    if (IsExactValue()) return text.find(m_options.pattern) != std::u16string_view::npos;
    if (!m_code) return false;
    return Run(text, 0) >= 0;
}

std::size_t CSearchPattern::FindValue(std::u16string_view text, std::size_t from, std::size_t& length) {
    length = 0;
    if (from > text.size()) return std::u16string_view::npos;
    if (IsExactValue()) {
        length = m_options.pattern.size();
        return text.find(m_options.pattern, from);
    }
    if (!m_code || Run(text, from) < 0) return std::u16string_view::npos;
    const PCRE2_SIZE* span = pcre2_get_ovector_pointer_16(MatchData(m_matchData));
    length = span[1] - span[0];
    return span[0];
}

}  // namespace velquor
