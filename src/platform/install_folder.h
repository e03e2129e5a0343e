#pragma once
// Finding the game's install folder: the registry on Windows, the Wine
// prefix's system.reg elsewhere, and a fixed default when neither has it.

#include <optional>
#include <string>
#include <string_view>

namespace velquor {

inline constexpr const char* kInstallKey = "SOFTWARE\\Infogrames\\Master Of Orion III";
inline constexpr const char* kInstallValue = "Program Location";
inline constexpr const char* kDefaultInstallFolder = "C:\\Program Files\\Infogrames Interactive\\Master of Orion 3";
inline constexpr const char* kMissingInstallFolderMessage = "Error, could not find Moo3 install dir, will use default";
// The registry value is read into room for this many bytes, its NUL included;
// a longer value counts as missing.
inline constexpr std::size_t kInstallValueCapacity = 260;

enum class InstallFolderSource { Registry, Wine, Default };

struct InstallFolder {
    std::string folder;  // as tree paths begin with it (Windows form)
    InstallFolderSource source = InstallFolderSource::Default;
    std::string nativeFolder;  // where the file system finds it
};

// The lookup as the program does it at start-up. When the value is missing the
// result is the default folder with source Default; showing the message is the
// caller's part.
InstallFolder FindInstallFolder();

// Reads "Program Location" of the install key from the text of a Wine
// system.reg, plain or under Wow6432Node. Nothing when absent, empty or too long.
std::optional<std::string> ReadInstallFolderFromRegistryText(std::string_view systemReg);

const char* InstallFolderSourceName(InstallFolderSource source);

}  // namespace velquor
