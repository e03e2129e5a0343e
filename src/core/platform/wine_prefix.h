#pragma once
// Where the game lives when it runs under Wine: the prefixes that may hold it,
// the prefix in use, and the native folder behind each of its drive letters.

#include <string>
#include <vector>

namespace velquor {

// $WINEPREFIX when set and not empty, else ~/.wine.
std::string DefaultWinePrefix();

// Every existing folder that may be a prefix holding the game, in the order
// they are searched: $WINEPREFIX, ~/.wine, then the prefixes that Lutris
// (~/Games/*), Bottles (~/.local/share/bottles/bottles/*, and the same below
// its Flatpak home ~/.var/app/com.usebottles.bottles/data) and Steam's Proton
// (~/.steam/steam and ~/.local/share/Steam: steamapps/compatdata/*/pfx) make,
// each kind sorted by name. A folder reached twice (through a link) is listed once.
std::vector<std::string> WinePrefixCandidates();

// Makes prefix the one that drive letters are mapped through from now on;
// empty goes back to DefaultWinePrefix(). Safe while other threads map paths.
void UseWinePrefix(std::string prefix);

// The prefix in use: the one given to UseWinePrefix, else DefaultWinePrefix().
std::string WinePrefixFolder();

// The native folder for a drive letter of prefix: <prefix>/dosdevices/<x>:
// when that exists, else <prefix>/drive_c for C, else <prefix>/dosdevices/<x>:.
std::string WineDriveFolder(const std::string& prefix, char driveLetter);

}  // namespace velquor
