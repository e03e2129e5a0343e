/*
 * Converts between a text file's bytes and its characters. DecodeText splits a file by its leading
 * UTF-16 mark into either 8-bit bytes or 16-bit units plus an odd last byte. EncodeAsRead reverses
 * exactly that split, so decoding and encoding again gives back the same bytes. TextUnits yields
 * the characters either way, passing 8-bit text through the code page, and EncodeCodePage goes
 * back, failing on characters the code page lacks. The UTF-8 converters keep no state, and
 * ReadTextFile reads a whole file, up to kMaxTextFileBytes, before decoding it.
 */
#include "core/text/text_codec.h"

#include "core/platform/code_page.h"

#include "core/platform/file_reading.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

namespace velquor {
namespace {

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool HasUtf16Mark(std::string_view fileBytes) {
    if (fileBytes.size() < 2) return false;
    const auto first = static_cast<unsigned char>(fileBytes[0]), second = static_cast<unsigned char>(fileBytes[1]);
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

TextContent DecodeText(std::string fileBytes) {
    TextContent content;
    // little is worked out before the mark test but is only used once HasUtf16Mark has found one
    // of the two marks; FF FE means low byte first.
    const bool little = fileBytes.size() >= 2 && static_cast<unsigned char>(fileBytes[0]) == 0xFF &&
                        static_cast<unsigned char>(fileBytes[1]) == 0xFE;
    if (!HasUtf16Mark(fileBytes)) {
        content.bytes = std::move(fileBytes);
        return content;
    }
    content.encoding = little ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian;
    // Every unit after the mark is kept, a zero pair right after it too.
    const std::size_t count = (fileBytes.size() - 2) / 2;
    content.units.resize(count);
    const auto* in = reinterpret_cast<const unsigned char*>(fileBytes.data()) + 2;
    for (std::size_t i = 0; i < count; ++i, in += 2)
        content.units[i] =
            little ? static_cast<char16_t>(in[0] | (in[1] << 8)) : static_cast<char16_t>((in[0] << 8) | in[1]);
    if ((fileBytes.size() - 2) % 2 != 0) content.strayByte = fileBytes.substr(fileBytes.size() - 1);
    return content;
}

std::string EncodeAsRead(const TextContent& content) {
    if (!content.WasUtf16()) return content.bytes;
    const bool little = content.encoding == TextEncoding::Utf16LittleEndian;
    std::string out;
    out.reserve(2 + 2 * content.units.size() + content.strayByte.size());
    // Mark, units and stray byte go out in the order DecodeText split them, so 8-bit and UTF-16
    // files alike come back byte for byte.
    out += little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : content.units) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        out += little ? low : high;
        out += little ? high : low;
    }
    out += content.strayByte;
    return out;
}

std::u16string TextUnits(const TextContent& content) {
    return content.WasUtf16() ? content.units : CodePageToUtf16(content.bytes);
}

std::string EncodeUtf16LittleEndian(std::u16string_view units) {
    TextContent content;
    content.encoding = TextEncoding::Utf16LittleEndian;
    content.units = units;
    return EncodeAsRead(content);
}

bool EncodeCodePage(std::u16string_view units, std::string& bytes, char16_t* unfit) {
    bytes.clear();
    bytes.reserve(units.size());
    char piece[4096];
    // Characters go into a 4096-byte stack piece that is appended a piece at a time; on failure
    // bytes keeps only the pieces finished before the one holding the unfit character.
    for (std::size_t at = 0; at < units.size();) {
        const std::size_t count = std::min(units.size() - at, std::size(piece));
        for (std::size_t i = 0; i < count; ++i) {
            const char16_t u = units[at + i];
            // Most characters are their own byte; only the rest are looked up.
            if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
                piece[i] = static_cast<char>(u);
                continue;
            }
            const std::optional<unsigned char> byte = UnicodeToCodePage(u);
            if (!byte) {
                if (unfit) *unfit = u;
                return false;
            }
            piece[i] = static_cast<char>(*byte);
        }
        bytes.append(piece, count);
        at += count;
    }
    return true;
}

std::string Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A high surrogate followed by a low one is one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

bool Utf8ToUtf16(std::string_view utf8, std::u16string& units, std::size_t* badOffset) {
    units.clear();
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        char32_t code = lead;
        char32_t least = 0;
        // The lead byte sets the length, its payload bits and the least value that length may
        // encode; F5 to FF get length 0, and so do 80 to C1 (continuation bytes and the overlong
        // two-byte leads C0 and C1).
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 0, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xC2) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0x80) {
            length = 0;
        }
        bool valid = length > 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // least rejects overlong forms: E0 80 80 decodes to 0, below 0x800. badOffset points at
        // the lead byte of the failing sequence, not at the bad continuation byte.
        if (!valid || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            if (badOffset) *badOffset = i;
            return false;
        }
        if (code >= 0x10000) {
            // U+1F600 minus 0x10000 is 0xF600: its top ten bits 0x3D give D83D, and its low ten
            // bits 0x200 give DE00.
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
        i += length;
    }
    return true;
}

bool ReadTextFile(const std::string& nativePath, TextContent& content, std::string& errorText) {
    std::string bytes;
    // On failure content is left as it was, and errorText holds ReadWholeFile's reason.
    if (!ReadWholeFile(nativePath, bytes, errorText, kMaxTextFileBytes)) return false;
    content = DecodeText(std::move(bytes));
    return true;
}

}  // namespace velquor
