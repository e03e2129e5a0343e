#pragma once
// The folder the user chose in the window, read from the window's settings
// file, so that velquor-cli looks the install folder up as the window does.

#include <optional>
#include <string>
#include <string_view>

namespace velquor::cli {

// The window's settings file: $XDG_CONFIG_HOME/Velquor/Velquor.ini, else
// ~/.config/Velquor/Velquor.ini (%APPDATA%\Velquor\Velquor.ini on Windows).
std::string SettingsFilePath();

// The remembered install folder (a native path) in the text of a settings
// file: the value "folder" of the group "[game]", in the file's escaping.
// Nothing when absent or not a plain text value.
std::optional<std::string> ReadRememberedFolder(std::string_view settingsText);

// The same from SettingsFilePath(); empty when there is none.
std::string RememberedFolder();

}  // namespace velquor::cli
