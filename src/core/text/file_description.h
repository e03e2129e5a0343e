#pragma once
// How a file is written, for the window's status line, and what a file no
// viewer shows holds, as a hex dump.

#include <cstddef>
#include <string>
#include <string_view>

namespace velquor {

// "8-bit, CR LF", "UTF-16 big-endian, LF", "UTF-16 little-endian, no line
// ends": the encoding as the text codec reads it, and the first line end.
std::string DescribeTextFile(std::string_view fileBytes);

// Lines of 16 bytes: the offset (8 hex digits), the bytes in hex, and the
// bytes as characters ("." for those that do not print). At most maxBytes
// are shown; a last line says how many more there are.
std::string HexDump(std::string_view bytes, std::size_t maxBytes);

}  // namespace velquor
