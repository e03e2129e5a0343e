/*
 * String rules applied to tree item texts alone: finding an extension, comparing letters without
 * regard to case, the archive and placeholder tests built on those two, and joining tree paths.
 */
#include "browser/tree_rules.h"

#include <cctype>

namespace velquor {

std::string_view PathExtension(std::string_view text) {
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view rest = text.substr(dot);
    // A "\" or space after the last "." means that dot is not an extension: "a.b\c" and "v1.0
    // beta" give empty, while "x.MOB" gives ".MOB", which IsArchiveName accepts.
    if (rest.find_first_of("\\ ") != std::string_view::npos) return {};
    return rest;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsArchiveName(std::string_view text) { return EqualsIgnoringAsciiCase(PathExtension(text), ".mob"); }

bool NeedsPlaceholder(std::string_view text) { return PathExtension(text).empty() || IsArchiveName(text); }

// An empty list gives the install folder alone; each text is appended as given, with no check for
// separators already inside it.
std::string JoinTreePath(std::string_view installFolder, const std::vector<std::string_view>& textsFromTop) {
    std::string path(installFolder);
    for (std::string_view text : textsFromTop) {
        path += '\\';
        path += text;
    }
    return path;
}

}  // namespace velquor
