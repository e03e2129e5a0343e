#include "cli/cli_tree_paths.h"

#include "cli/cli_commands.h"
#include "core/gamedata/archive_paths.h"
#include "core/platform/install_folder.h"
#include "core/platform/native_path.h"
#include "core/platform/native_text.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace velquor::cli {
namespace {

// Whether a relative native path names something on disk: a file or folder,
// or an entry inside an archive file that is there.
bool ExistsOnDisk(const std::string& relative) {
    std::error_code ignored;
    if (std::filesystem::exists(relative, ignored)) return true;
    for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        const std::string leading = relative.substr(0, slash);
        if (IsArchiveName(leading.substr(leading.rfind('/') + 1)))
            return std::filesystem::is_regular_file(leading, ignored);
    }
    return false;
}

}  // namespace

namespace {

// The rest of a native path below a native folder, with backslashes
// ("\\x\\y.txt", empty for the folder itself); nothing when it is not below it.
std::optional<std::string> PathBelow(std::string folder, const std::string& path) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0 ||
        (path.size() != folder.size() && path[folder.size()] != '/'))
        return std::nullopt;
    std::string below = path.substr(folder.size());
    std::replace(below.begin(), below.end(), '/', '\\');
    return below;
}

}  // namespace

std::string TreePathOfArgument(const std::string& given) {
    // A relative path without backslashes that exists on disk is a native one.
    std::error_code ignored;
    const bool relativeNative =
        !given.empty() && given.front() != '/' && given.find('\\') == std::string::npos && ExistsOnDisk(given);
    if (given.empty() || (given.front() != '/' && !relativeNative)) return given;
    const std::string argument =
        relativeNative ? NativePathText(std::filesystem::absolute(given, ignored).lexically_normal()) : given;
    const InstallFolder install = LocateInstallFolder({});
    // The install folder as the lookup spells it ("<prefix>/dosdevices/c:/..."),
    // or as the file manager does ("<prefix>/drive_c/..."), or any other way
    // through links: the argument is compared with each spelling.
    if (const std::optional<std::string> below = PathBelow(install.nativeFolder, argument))
        return install.folder + *below;
    const std::filesystem::path named(argument);
    std::error_code argumentError, folderError;
    const std::filesystem::path resolvedParent = std::filesystem::weakly_canonical(named.parent_path(), argumentError);
    const std::filesystem::path resolvedFolder = std::filesystem::weakly_canonical(install.nativeFolder, folderError);
    if (!argumentError && !folderError)
        if (const std::optional<std::string> below =
                PathBelow(NativePathText(resolvedFolder), NativePathText(resolvedParent / named.filename())))
            return install.folder + *below;
    return FromNativePath(argument).value_or(argument);
}

std::string DataFolderTreePath() { return LocateInstallFolder({}).folder + "\\" + kDataFolderName; }

}  // namespace velquor::cli
