/*
 * Copies the text and swaps each tab, CR or LF one for one, so its length stays the same.
 */
#include "core/tables/typed_cell.h"

namespace velquor {

std::u16string TypedCellText(std::u16string_view typed) {
    std::u16string text(typed);
    for (char16_t& c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    return text;
}

}  // namespace velquor
