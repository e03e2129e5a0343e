#include "platform/native_path.h"

#include "platform/wine_prefix.h"

#include <cctype>

namespace velquor {

std::string ToNativePath(std::string_view windowsPath) {
#ifdef _WIN32
    return std::string(windowsPath);
#else
    std::string native;
    std::string_view rest = windowsPath;
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        native = WineDriveFolder(rest[0]);
        rest.remove_prefix(2);
        if (!rest.empty() && rest.front() != '\\' && rest.front() != '/') native += '/';
    }
    native.reserve(native.size() + rest.size());
    for (char c : rest) native += (c == '\\') ? '/' : c;
    return native;
#endif
}

}  // namespace velquor
