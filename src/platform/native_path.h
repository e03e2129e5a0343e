#pragma once
// The one place where a path in the program's Windows form ("\" separators,
// perhaps a drive letter) becomes a path the file system understands.

#include <string>
#include <string_view>

namespace velquor {

// On Windows the path is used as it is. Elsewhere a drive letter is mapped
// through the Wine prefix (dosdevices/<x>: or drive_c) and every "\" becomes "/".
std::string ToNativePath(std::string_view windowsPath);

}  // namespace velquor
