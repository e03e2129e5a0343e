#include "cli/cli_tree_paths.h"

#include "cli/cli_commands.h"
#include "core/gamedata/archive_paths.h"
#include "core/platform/install_folder.h"
#include "core/platform/native_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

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

std::string TreePathOfArgument(const std::string& given) {
    // A relative path without backslashes that exists on disk is a native one.
    std::error_code ignored;
    const bool relativeNative =
        !given.empty() && given.front() != '/' && given.find('\\') == std::string::npos && ExistsOnDisk(given);
    if (given.empty() || (given.front() != '/' && !relativeNative)) return given;
    const std::string argument =
        relativeNative ? std::filesystem::absolute(given, ignored).lexically_normal().string() : given;
    const InstallFolder install = LocateInstallFolder({});
    std::string native = install.nativeFolder;
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    if (!native.empty() && argument.compare(0, native.size(), native) == 0 &&
        (argument.size() == native.size() || argument[native.size()] == '/')) {
        std::string below = argument.substr(native.size());
        std::replace(below.begin(), below.end(), '/', '\\');
        return install.folder + below;
    }
    return FromNativePath(argument).value_or(argument);
}

std::string DataFolderTreePath() { return LocateInstallFolder({}).folder + "\\" + kDataFolderName; }

}  // namespace velquor::cli
