#pragma once
// The one place where a path in the program's Windows form ("\" separators,
// perhaps a drive letter) becomes a path the file system understands, and
// where a native folder becomes the program's form.

#include <optional>
#include <string>
#include <string_view>

namespace velquor {

// The separator of native paths: "\" on Windows, "/" elsewhere.
#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

// On Windows the path is used as it is. Elsewhere a drive letter is mapped
// through the Wine prefix in use (dosdevices/<x>: or drive_c), every "\"
// becomes "/", and the path is found as Wine finds it for the game: each
// component that exists on disk is used in the letter case it has there,
// whatever case the path gives it (so "DEATables.txt" finds a modder's
// "DEATABLES.TXT"); the components that do not exist are kept as written.
std::string ToNativePath(std::string_view windowsPath);

// The same, with drive letters mapped through the given prefix.
std::string ToNativePath(std::string_view windowsPath, const std::string& winePrefix);

// The mapping alone, each component as written.
std::string ToNativePathAsWritten(std::string_view windowsPath, const std::string& winePrefix);

// The program's form of an absolute native path, made so that ToNativePath
// gives the path back exactly, whatever the prefix: on Windows the path with
// "\" separators; elsewhere each "/" written as "\" ("/home/u/Moo3" becomes
// "\home\u\Moo3", a path without a drive letter). Nothing for a path that is
// not absolute or, outside Windows, holds a "\" within a name, which could not
// come back.
std::optional<std::string> FromNativePath(std::string_view nativePath);

// A native path as a file manager shows it: a Wine prefix's drive link at its
// start ("<prefix>/dosdevices/c:") becomes the folder it leads to
// ("<prefix>/drive_c"); the rest is kept as written. On Windows, and for a
// path through no drive link that exists, the path as it is.
std::string ShownNativePath(std::string_view nativePath);

}  // namespace velquor
