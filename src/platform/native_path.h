#pragma once
// The one place where a path in the program's Windows form ("\" separators,
// perhaps a drive letter) becomes a path the file system understands.

#include <string>
#include <string_view>

namespace velquor {

// On Windows the path is used as it is. Elsewhere a drive letter is mapped
// through the Wine prefix (dosdevices/<x>: or drive_c), every "\" becomes
// "/", and the path is found as Wine finds it for the game: each component
// that exists on disk is used in the letter case it has there, whatever case
// the path gives it (so "DEATables.txt" finds a modder's "DEATABLES.TXT");
// the components that do not exist are kept as written.
std::string ToNativePath(std::string_view windowsPath);

// The mapping alone, each component as written.
std::string ToNativePathAsWritten(std::string_view windowsPath);

}  // namespace velquor
