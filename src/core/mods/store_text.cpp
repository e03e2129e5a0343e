/*
 * Splits store text into pieces; each piece is a view into the given text, which must outlive the
 * result.
 */
#include "core/mods/store_text.h"

namespace velquor {

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(separator, at);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(at));
            return parts;
        }
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
}

std::vector<std::string_view> SplitStoreLines(std::string_view text) {
    if (text.empty()) return {};
    // One trailing LF is dropped so it does not add an empty last line; a text of just "\n" still
    // gives one empty line.
    if (text.back() == '\n') text.remove_suffix(1);
    return SplitAt(text, '\n');
}

std::vector<std::string_view> SplitStoreFields(std::string_view line) { return SplitAt(line, '\t'); }

}  // namespace velquor
