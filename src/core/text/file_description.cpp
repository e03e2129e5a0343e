/*
 * Turns file bytes into text for display. DescribeTextFile gives a one-line description of the
 * encoding and the first line end, decoded through the text codec. HexDump gives a fixed-width
 * dump of the leading bytes.
 */
#include "core/text/file_description.h"

#include "core/text/edited_text.h"
#include "core/text/text_codec.h"

#include <cstdio>

namespace velquor {

std::string DescribeTextFile(std::string_view fileBytes) {
    const TextContent content = DecodeText(std::string(fileBytes));
    std::string out;
    switch (content.encoding) {
    case TextEncoding::EightBit: out = "8-bit"; break;
    case TextEncoding::Utf16LittleEndian: out = "UTF-16 little-endian"; break;
    case TextEncoding::Utf16BigEndian: out = "UTF-16 big-endian"; break;
    }
    // This is checked apart from FileLineEnd, because FileLineEnd answers CR LF for a text with no
    // line end at all.
    const bool hasLineEnd = content.WasUtf16() ? content.units.find_first_of(u"\r\n") != std::u16string::npos
                                               : content.bytes.find_first_of("\r\n") != std::string::npos;
    if (!hasLineEnd) return out + ", no line ends";
    switch (FileLineEnd(content)) {
    case LineEnd::CrLf: return out + ", CR LF";
    case LineEnd::Lf: return out + ", LF";
    case LineEnd::Cr: return out + ", CR";
    }
    return out;
}

std::string HexDump(std::string_view bytes, std::size_t maxBytes) {
    const std::size_t shown = bytes.size() < maxBytes ? bytes.size() : maxBytes;
    std::string out;
    out.reserve(shown / 16 * 78 + 80);
    char field[16];
    for (std::size_t line = 0; line < shown; line += 16) {
        // The offset is padded to eight hex digits, so the second line starts "00000010".
        std::snprintf(field, sizeof field, "%08zx ", line);
        out += field;
        std::string characters;
        for (std::size_t i = line; i < line + 16; ++i) {
            // The extra space splits the sixteen bytes into two groups of eight.
            if (i == line + 8) out += ' ';
            if (i < shown) {
                const auto byte = static_cast<unsigned char>(bytes[i]);
                std::snprintf(field, sizeof field, " %02x", byte);
                out += field;
                characters += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
            } else {
                // A short last line gets three spaces per missing byte, so its character column
                // lines up with the full lines above.
                out += "   ";
            }
        }
        out += "  |" + characters + "|\n";
    }
    if (shown < bytes.size()) out += "... " + std::to_string(bytes.size() - shown) + " more bytes not shown\n";
    return out;
}

}  // namespace velquor
