/*
 * Converts between the program's Windows-form paths and native ones. On Windows a path is kept as
 * given, apart from separators and the absolute-path check in FromNativePath. Elsewhere a drive
 * letter goes through the Wine prefix and backslashes are swapped with slashes.
 */
#include "platform/native_path.h"

#include "platform/wine_prefix.h"

#include <algorithm>
#include <cctype>

namespace velquor {

std::string ToNativePath(std::string_view windowsPath) {
#ifdef _WIN32
    return std::string(windowsPath);
#else
    // Uses the prefix WinePrefixFolder reports; the two-argument form lets a caller pass its own.
    return ToNativePath(windowsPath, WinePrefixFolder());
#endif
}

std::string ToNativePath(std::string_view windowsPath, [[maybe_unused]] const std::string& winePrefix) {
#ifdef _WIN32
    return std::string(windowsPath);
#else
    std::string native;
    std::string_view rest = windowsPath;
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        native = WineDriveFolder(winePrefix, rest[0]);
        rest.remove_prefix(2);
        // A drive-relative path such as "C:foo" gets a "/" after the drive folder, while "C:\foo"
        // already brings its own separator.
        if (!rest.empty() && rest.front() != '\\' && rest.front() != '/') native += '/';
    }
    native.reserve(native.size() + rest.size());
    for (char c : rest) native += (c == '\\') ? '/' : c;
    return native;
#endif
}

std::optional<std::string> FromNativePath(std::string_view nativePath) {
    std::string path(nativePath);
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
    const bool absolute =
        (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\') ||
        path.rfind("\\\\", 0) == 0;
    if (!absolute) return std::nullopt;
#else
    // Only absolute native paths without backslashes map back, since a "\" inside a name could not
    // be told from a separator afterwards.
    if (path.empty() || path.front() != '/' || path.find('\\') != std::string::npos) return std::nullopt;
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return path;
}

}  // namespace velquor
