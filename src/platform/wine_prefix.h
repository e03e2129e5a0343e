#pragma once
// Where the game lives when it runs under Wine: the prefix folder and the
// native folder behind each drive letter.

#include <string>

namespace velquor {

// $WINEPREFIX when set and not empty, else ~/.wine.
std::string WinePrefixFolder();

// The native folder for a drive letter: <prefix>/dosdevices/<x>: when that
// exists, else <prefix>/drive_c for C, else <prefix>/dosdevices/<x>:.
std::string WineDriveFolder(char driveLetter);

}  // namespace velquor
