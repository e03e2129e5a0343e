/*
 * Converts between the program's Windows-form paths and native paths. On POSIX, a drive letter
 * maps to the Wine prefix's drive folder and backslashes become slashes. ToNativePath then matches
 * each component against the disk without regard to case. FromNativePath goes the other way, and
 * ShownNativePath swaps a dosdevices drive link for its target. On Windows, the conversions mostly
 * pass the text through.
 */
#include "core/platform/native_path.h"

#include "core/platform/file_system.h"
#include "core/platform/path_rules.h"
#include "core/platform/wine_prefix.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace velquor {
namespace {

#ifndef _WIN32

// The folder's entry whose name equals name without regard to case: name
// itself when it exists, else the first such entry in listing order.
std::string EntryNamed(const std::string& folder, const std::string& name) {
    // The exact name is tried first, so the folder is listed only when it is missing. An empty
    // folder means the working folder.
    if (PathExists(folder.empty() ? name : folder + "/" + name)) return name;
    for (const std::string& entry : ListFolderNames(folder.empty() ? std::string(".") : folder))
        if (EqualsIgnoringCase(entry, name)) return entry;
    return {};
}

// Finds each component after the first fixed bytes of native in the case it
// has on disk, down to the first that does not exist.
std::string ResolveCase(std::string native, std::size_t fixed) {
    // A path that exists as written needs no lookup.
    if (PathExists(native)) return native;
    std::string resolved = native.substr(0, fixed);
    std::size_t at = fixed;
    while (at < native.size()) {
        const std::size_t slash = native.find('/', at);
        const std::size_t end = slash == std::string::npos ? native.size() : slash;
        const std::string name = native.substr(at, end - at);
        // The folder to list is resolved without its trailing slash, except the root itself:
        // "/home/u/" becomes "/home/u", and "/" stays "/".
        const std::string folder = resolved.empty() || resolved.back() != '/' || resolved == "/"
                                       ? resolved
                                       : resolved.substr(0, resolved.size() - 1);
        if (name.empty() || name == "." || name == "..") {
            resolved += name;  // a doubled separator or a step stays as it is
        } else {
            const std::string found = EntryNamed(folder, name);
            // Once a component has no match in any case, the rest is appended unchanged. With no
            // "maps" entry in any case, "/data/maps/x" comes back as written.
            if (found.empty()) return resolved + native.substr(at);  // missing from here on: as written
            resolved += found;
        }
        if (slash == std::string::npos) break;
        resolved += '/';
        at = slash + 1;
    }
    return resolved;
}

#endif

}  // namespace

std::string ToNativePathAsWritten(std::string_view windowsPath, [[maybe_unused]] const std::string& winePrefix) {
#ifdef _WIN32
    return std::string(windowsPath);
#else
    std::string native;
    std::string_view rest = windowsPath;
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        native = WineDriveFolder(winePrefix, rest[0]);
        rest.remove_prefix(2);
        // "C:foo" gets a slash so the drive folder and the rest do not run together.
        if (!rest.empty() && rest.front() != '\\' && rest.front() != '/') native += '/';
    }
    native.reserve(native.size() + rest.size());
    for (char c : rest) native += (c == '\\') ? '/' : c;
    return native;
#endif
}

std::string ToNativePath(std::string_view windowsPath, [[maybe_unused]] const std::string& winePrefix) {
#ifdef _WIN32
    return std::string(windowsPath);
#else
    std::string native = ToNativePathAsWritten(windowsPath, winePrefix);
    // The drive's own folder comes from the prefix and stays as it is.
    std::size_t fixed = 0;
    // fixed covers the prefix's drive folder plus its slash, which ResolveCase leaves untouched.
    // For "/a/b" without a drive letter, only the root slash is fixed, so fixed is 1.
    if (windowsPath.size() >= 2 && std::isalpha(static_cast<unsigned char>(windowsPath[0])) && windowsPath[1] == ':')
        fixed = WineDriveFolder(winePrefix, windowsPath[0]).size();
    if (fixed < native.size() && native[fixed] == '/') ++fixed;
    else if (fixed == 0 && !native.empty() && native[0] == '/') fixed = 1;
    return ResolveCase(std::move(native), fixed);
#endif
}

std::string ToNativePath(std::string_view windowsPath) {
#ifdef _WIN32
    return std::string(windowsPath);
#else
    return ToNativePath(windowsPath, WinePrefixFolder());
#endif
}

std::optional<std::string> FromNativePath(std::string_view nativePath) {
    std::string path(nativePath);
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
    // A Windows path counts as absolute when it starts with a drive letter, colon and backslash,
    // or with "\\". Anything else gives nothing.
    const bool absolute =
        (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\') ||
        path.rfind("\\\\", 0) == 0;
    if (!absolute) return std::nullopt;
#else
    // Only absolute native paths without backslashes convert, because a backslash in a name could
    // not be told from a separator afterwards.
    if (path.empty() || path.front() != '/' || path.find('\\') != std::string::npos) return std::nullopt;
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return path;
}

std::string ShownNativePath(std::string_view nativePath) {
#ifndef _WIN32
    constexpr std::string_view kDevices = "/dosdevices/";
    const std::size_t at = nativePath.find(kDevices);
    // end lies past "/dosdevices/" and the two drive characters. For "/p/dosdevices/c:/x", it
    // points at the slash before "x".
    const std::size_t end = at == std::string_view::npos ? at : at + kDevices.size() + 2;  // past "c:"
    if (end != std::string_view::npos && end <= nativePath.size() &&
        std::isalpha(static_cast<unsigned char>(nativePath[end - 2])) && nativePath[end - 1] == ':' &&
        (end == nativePath.size() || nativePath[end] == '/')) {
        std::error_code error;
        // canonical follows the drive link to its target. On error, the path is shown as given.
        const std::filesystem::path drive = std::filesystem::canonical(std::string(nativePath.substr(0, end)), error);
        if (!error) return drive.string() + std::string(nativePath.substr(end));
    }
#endif
    return std::string(nativePath);
}

}  // namespace velquor
