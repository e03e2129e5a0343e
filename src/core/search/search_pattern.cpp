#include "core/search/search_pattern.h"

#include "core/platform/code_page.h"
#include "core/text/text_codec.h"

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
    return true;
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
