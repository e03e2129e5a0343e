#pragma once
// What Save writes for a text the user edited: the file's own encoding and its
// own line ends, so an edit changes nothing else about the file's form.

#include "core/text/text_codec.h"

#include <string>
#include <string_view>

namespace velquor {

enum class LineEnd { CrLf, Lf, Cr };

// The first line end in the text; CR LF when it has none.
LineEnd FileLineEnd(const TextContent& content);

// shown: the edited text with '\n' between its lines. A UTF-16 file is written
// in its own byte order with its mark, and keeps an odd last byte it had; an
// 8-bit file through the code page, which fails (false, unfit = the first
// character it lacks) rather than lose a character.
bool EncodeEditedText(std::u16string_view shown, const TextContent& original, std::string& fileBytes,
                      char16_t* unfit = nullptr);

}  // namespace velquor
