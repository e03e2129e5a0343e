#pragma once
// Reading and writing text files. An 8-bit file keeps its bytes; a UTF-16 file
// (either byte order, with its mark) keeps every code unit as it was, zeros
// included, so nothing read can be lost when it is written back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velquor {

enum class TextEncoding { EightBit, Utf16LittleEndian, Utf16BigEndian };

struct TextContent {
    TextEncoding encoding = TextEncoding::EightBit;
    std::string bytes;      // the 8-bit text
    std::u16string units;   // the UTF-16 text, without its mark
    std::string strayByte;  // an odd last byte after the UTF-16 units (0 or 1 byte)

    bool WasUtf16() const { return encoding != TextEncoding::EightBit; }
    // Characters: bytes of an 8-bit text, code units of a UTF-16 one.
    std::size_t Length() const { return WasUtf16() ? units.size() : bytes.size(); }
};

// Larger files are not read: the whole file is held in memory.
inline constexpr std::uint64_t kMaxTextFileBytes = 512ull << 20;

// True when a file's bytes begin with a UTF-16 mark: 255, 254 or 254, 255.
bool HasUtf16Mark(std::string_view fileBytes);

// A file's bytes as text: UTF-16 when they begin with its mark.
TextContent DecodeText(std::string fileBytes);

// The file's bytes again, exactly as they were read.
std::string EncodeAsRead(const TextContent& content);

// The text's characters: UTF-16 as read, 8-bit text through the code page.
std::u16string TextUnits(const TextContent& content);

// The mark 255, 254 followed by each unit, low byte first.
std::string EncodeUtf16LittleEndian(std::u16string_view units);

// The 8-bit text that shows as these characters; false when one of them has no
// byte in the code page (unfit then holds the first such character).
bool EncodeCodePage(std::u16string_view units, std::string& bytes, char16_t* unfit = nullptr);

// UTF-8 of UTF-16 text; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// UTF-16 of UTF-8 text. False at the first byte that is not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF are not);
// badOffset then says where it stands.
bool Utf8ToUtf16(std::string_view utf8, std::u16string& units, std::size_t* badOffset = nullptr);

// Reads a whole file (native path) and decodes it. False with the system's
// reason when it cannot be read or is larger than kMaxTextFileBytes.
bool ReadTextFile(const std::string& nativePath, TextContent& content, std::string& errorText);

}  // namespace velquor
