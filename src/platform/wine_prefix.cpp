/*
 * Finds native folders of a Wine prefix: WINEPREFIX when not empty, else HOME/.wine, and a drive
 * letter maps to its dosdevices entry, with drive_c as the fallback for C only.
 */
#include "platform/wine_prefix.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace velquor {

std::string WinePrefixFolder() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
    const char* home = std::getenv("HOME");
    // With no usable HOME the result is ./.wine, relative to the working folder.
    return std::string(home && *home ? home : ".") + "/.wine";
}

std::string WineDriveFolder(char driveLetter) {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(driveLetter)));
    const std::string prefix = WinePrefixFolder();
    const std::string device = prefix + "/dosdevices/" + letter + ":";
    std::error_code ec;
    if (std::filesystem::exists(device, ec)) return device;
    if (letter == 'c') return prefix + "/drive_c";
    return device;
}

}  // namespace velquor
