#pragma once
// Finding the game's install folder: a folder named on the command line, the
// folder the user chose before, the registry on Windows or a Wine prefix's
// system.reg elsewhere, and a fixed default when none of them gives one.

#include <optional>
#include <string>
#include <string_view>

namespace velquor {

// The game's key below HKEY_LOCAL_MACHINE\Software, as a 32-bit program sees
// it; a 64-bit registry keeps it below Software\Wow6432Node.
inline constexpr std::string_view kInstallKey = "Infogrames\\Master Of Orion III";
inline constexpr const char* kInstallValue = "Program Location";
inline constexpr const char* kDefaultInstallFolder = "C:\\Program Files\\Infogrames Interactive\\Master of Orion 3";
inline constexpr const char* kMissingInstallFolderMessage = "Error, could not find Moo3 install dir, will use default";
// The registry value is read into room for this many bytes, its NUL included;
// a longer value counts as missing.
inline constexpr std::size_t kInstallValueCapacity = 260;

// The folder below the install folder that holds the game's data.
inline constexpr const char* kDataFolderName = "GameDataSets";

enum class InstallFolderSource { CommandLine, Registry, Wine, Settings, Default };

// What the lookup is given besides the registry: native paths, empty when none.
struct InstallFolderRequest {
    std::string commandLineFolder;  // named on the command line
    std::string rememberedFolder;   // chosen by the user before (the program's settings)
};

struct InstallFolder {
    std::string folder;  // as tree paths begin with it (Windows form)
    InstallFolderSource source = InstallFolderSource::Default;
    std::string nativeFolder;  // where the file system finds it
    // The Wine prefix that the folder's drive letter is mapped through, which
    // paths below it need too (UseWinePrefix); empty when the folder has no
    // drive letter or on Windows.
    std::string winePrefix;
    // No folder was given or chosen and neither the registry nor a prefix
    // named the game: the missing-install-folder message is to be shown.
    bool missingMessageDue = false;
    bool folderExists = false;
    bool hasDataFolder = false;  // the folder holds GameDataSets
};

// The lookup in its order: the command line's folder; the remembered folder;
// the registry (Windows) or the first Wine prefix whose system.reg names the
// game; the default. A native folder that cannot be written in the
// program's form (FromNativePath) is passed over. Reads the registry and the
// file system only; making the prefix the one in use is the caller's part.
InstallFolder FindInstallFolder(const InstallFolderRequest& request = {});

// A native folder the user names (on the command line, in the folder dialog,
// remembered) as an install folder from that source: made absolute against the
// working folder and cleaned of "." and ".." and a trailing separator. Nothing
// when it cannot be written in the program's form.
std::optional<InstallFolder> NativeInstallFolder(std::string_view nativeFolder, InstallFolderSource source);

// Reads "Program Location" of the install key from the text of a Wine
// system.reg, plain or under Wow6432Node. Nothing when absent, empty or too long.
std::optional<std::string> ReadInstallFolderFromRegistryText(std::string_view systemReg);

// The source's name as velquor-cli prints it: "command-line", "registry",
// "wine", "settings" or "default".
const char* InstallFolderSourceName(InstallFolderSource source);

}  // namespace velquor
