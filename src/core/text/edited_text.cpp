/*
 * Finds the file's first line end in its decoded bytes or UTF-16 units. Every '\n' of the edited
 * text becomes that line end, and the result goes back through the file's own codec.
 */
#include "core/text/edited_text.h"

#include <utility>

namespace velquor {
namespace {

template <class Ch>
LineEnd FirstLineEnd(std::basic_string_view<Ch> text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == Ch('\n')) return LineEnd::Lf;
        // A CR counts as CR LF only when an LF follows it at once; a CR at the very end is Cr.
        if (text[i] == Ch('\r')) return i + 1 < text.size() && text[i + 1] == Ch('\n') ? LineEnd::CrLf : LineEnd::Cr;
    }
    return LineEnd::CrLf;
}

}  // namespace

LineEnd FileLineEnd(const TextContent& content) {
    return content.WasUtf16() ? FirstLineEnd<char16_t>(content.units) : FirstLineEnd<char>(content.bytes);
}

bool EncodeEditedText(std::u16string_view shown, const TextContent& original, std::string& fileBytes, char16_t* unfit) {
    const LineEnd lineEnd = FileLineEnd(original);
    const std::u16string_view ending = lineEnd == LineEnd::CrLf ? u"\r\n" : lineEnd == LineEnd::Lf ? u"\n" : u"\r";
    std::u16string text;
    // The extra sixteenth is room for the longer two-unit line ends.
    text.reserve(shown.size() + shown.size() / 16);
    for (char16_t c : shown) {
        if (c == u'\n') text += ending;
        else text += c;
    }
    if (original.WasUtf16()) {
        TextContent edited;
        edited.encoding = original.encoding;
        edited.units = std::move(text);
        edited.strayByte = original.strayByte;
        fileBytes = EncodeAsRead(edited);
        return true;
    }
    return EncodeCodePage(text, fileBytes, unfit);
}

}  // namespace velquor
