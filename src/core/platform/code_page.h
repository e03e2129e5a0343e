#pragma once
// The one 8-bit code page through which bytes of documents and names are shown:
// Windows-1252, with its five unassigned bytes mapped to the matching C1
// controls so that all 256 bytes round-trip.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velquor {

char16_t CodePageToUnicode(unsigned char byte);

// The byte that shows as this character, or nothing when none does.
std::optional<unsigned char> UnicodeToCodePage(char16_t character);

// Appends one character (up to U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t character);

// Bytes shown as UTF-8 text (for the command line).
std::string CodePageToUtf8(std::string_view bytes);

// Bytes as the characters they show, one UTF-16 unit each.
std::u16string CodePageToUtf16(std::string_view bytes);

}  // namespace velquor
