#pragma once
// Native paths as text. On Linux they are UTF-8 bytes and nothing here
// changes them. On Windows the platform layer's narrow paths are in the
// system's code page (the "A" functions take them so, as Qt's encodeName
// gives them), while the settings file and the program's output are UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace velquor {

// A std::filesystem path as a narrow native path. The mingw library takes a
// narrow path in through the C library's multibyte conversion but gives it
// back as UTF-8: this gives it back the way it came in, so "Moo3 é" stays
// "Moo3 é".
std::string NativePathText(const std::filesystem::path& path);

// UTF-8 text as a narrow native path, and back; a character the code page
// cannot hold becomes '?'. Both unchanged outside Windows.
std::string Utf8ToNativeText(std::string_view utf8);
std::string NativeTextToUtf8(std::string_view native);

}  // namespace velquor
