#pragma once
// Searches over 8-bit and UTF-16 text alike, the 8-bit ones through the C
// library's fast memchr and memmem (where it has memmem).

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace velquor {

inline constexpr std::size_t kNotFound = std::string_view::npos;

// The first ch in [from, to), or kNotFound.
template <class Ch>
std::size_t FindCharIn(std::basic_string_view<Ch> text, Ch ch, std::size_t from, std::size_t to) {
    to = std::min(to, text.size());
    if (from >= to) return kNotFound;
    if constexpr (sizeof(Ch) == 1) {
        const void* hit = std::memchr(text.data() + from, static_cast<unsigned char>(ch), to - from);
        return hit ? static_cast<std::size_t>(static_cast<const Ch*>(hit) - text.data()) : kNotFound;
    } else {
        const Ch* hit = std::find(text.data() + from, text.data() + to, ch);
        return hit == text.data() + to ? kNotFound : static_cast<std::size_t>(hit - text.data());
    }
}

// The first needle at or after from, or kNotFound.
template <class Ch>
std::size_t FindText(std::basic_string_view<Ch> text, std::basic_string_view<Ch> needle, std::size_t from) {
    if (from > text.size() || needle.size() > text.size() - from) return kNotFound;
#ifdef _WIN32
    // No memmem: the standard library's find looks for the first character with memchr.
    return text.find(needle, from);
#else
    if constexpr (sizeof(Ch) == 1) {
        const void* hit = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
        return hit ? static_cast<std::size_t>(static_cast<const Ch*>(hit) - text.data()) : kNotFound;
    } else {
        // The units' bytes searched as bytes: a hit that begins inside a unit is passed over.
        if (needle.empty()) return from;
        const char* bytes = reinterpret_cast<const char*>(text.data());
        const std::size_t end = text.size() * sizeof(Ch), size = needle.size() * sizeof(Ch);
        for (std::size_t at = from * sizeof(Ch); at + size <= end;) {
            const void* hit = memmem(bytes + at, end - at, needle.data(), size);
            if (!hit) return kNotFound;
            const std::size_t offset = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
            if (offset % sizeof(Ch) == 0) return offset / sizeof(Ch);
            at = offset + 1;
        }
        return kNotFound;
    }
#endif
}

// An ASCII word as text of either width.
template <class Ch>
std::basic_string<Ch> Widen(std::string_view ascii) {
    return std::basic_string<Ch>(ascii.begin(), ascii.end());
}

// The first marker word (or character) at or after from: its first unit
// found by FindCharIn (memchr for 8-bit text), then the rest compared. The
// markers of tables begin with a capital letter or are one control
// character, which text holds far less often than most characters, so this
// runs faster than a general search.
template <class Ch>
std::size_t FindMarker(std::basic_string_view<Ch> text, std::basic_string_view<Ch> marker, std::size_t from) {
    if (marker.empty()) return from <= text.size() ? from : kNotFound;
    while (from < text.size() && marker.size() <= text.size() - from) {
        const std::size_t at = FindCharIn<Ch>(text, marker[0], from, text.size() - marker.size() + 1);
        if (at == kNotFound) return kNotFound;
        if (text.compare(at, marker.size(), marker) == 0) return at;
        from = at + 1;
    }
    return kNotFound;
}

// The first marker at or after a position that only ever moves forward. The
// last answer is reused while it still holds, so repeated searches over the
// same stretch (a document with many markers but few matches) stay linear.
template <class Ch>
class CForwardFinder {
public:
    CForwardFinder(std::basic_string_view<Ch> text, std::basic_string<Ch> needle)
        : m_text(text), m_needle(std::move(needle)) {}

    std::size_t Find(std::size_t from) {
        if (!m_valid || from < m_from || (m_found != kNotFound && from > m_found)) {
            m_from = from;
            m_found = FindMarker<Ch>(m_text, m_needle, from);
            m_valid = true;
        }
        return m_found;
    }

private:
    std::basic_string_view<Ch> m_text;
    std::basic_string<Ch> m_needle;
    std::size_t m_from = 0;
    std::size_t m_found = kNotFound;
    bool m_valid = false;
};

}  // namespace velquor
