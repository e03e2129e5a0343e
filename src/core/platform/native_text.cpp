/*
 * Converts text between UTF-8 and the Windows system code page by widening it to UTF-16 and
 * narrowing it again. It also turns a filesystem path back into narrow text through the C
 * library's wide-to-multibyte conversion, with the code page as a fallback. Outside Windows each
 * function returns its input unchanged.
 */
#include "core/platform/native_text.h"

#ifdef _WIN32
#include <windows.h>

#include <climits>
#include <cwchar>
#endif

namespace velquor {

#ifdef _WIN32

namespace {

// The first call, with no buffer, asks only for the length in UTF-16 units. A failed conversion
// reports 0, which gives an empty string instead of a negative size.
std::wstring Widened(std::string_view text, UINT codePage) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Narrowed(std::wstring_view wide, UINT codePage) {
    if (wide.empty()) return {};
    const int size =
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                            nullptr);
    return text;
}

}  // namespace

std::string NativePathText(const std::filesystem::path& path) {
    // The inverse of the library's way in (the C library's multibyte conversion).
    const std::wstring& wide = path.native();
    // MB_LEN_MAX bytes per wide character, plus one for the terminator, is the most any character
    // can need, so wcsrtombs never runs out of room.
    std::string text(wide.size() * MB_LEN_MAX + 1, '\0');
    std::mbstate_t state{};
    const wchar_t* from = wide.c_str();
    const std::size_t size = std::wcsrtombs(text.data(), &from, text.size(), &state);
    // wcsrtombs returns (size_t)-1 when a character has no multibyte form in the current locale.
    // The code page conversion then writes a substitute for that character instead of failing.
    if (size == static_cast<std::size_t>(-1)) return Narrowed(wide, CP_ACP);  // a name read from the disk
    text.resize(size);
    return text;
}

// There is no direct conversion between two code pages, so the text passes through UTF-16.
std::string Utf8ToNativeText(std::string_view utf8) { return Narrowed(Widened(utf8, CP_UTF8), CP_ACP); }

std::string NativeTextToUtf8(std::string_view native) { return Narrowed(Widened(native, CP_ACP), CP_UTF8); }

#else

std::string NativePathText(const std::filesystem::path& path) { return path.string(); }

std::string Utf8ToNativeText(std::string_view utf8) { return std::string(utf8); }

std::string NativeTextToUtf8(std::string_view native) { return std::string(native); }

#endif

}  // namespace velquor
