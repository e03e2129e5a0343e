#include "cli/cli_tree_paths.h"

#include "cli/cli_commands.h"
#include "core/platform/install_folder.h"
#include "core/platform/native_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velquor::cli {

std::string TreePathOfArgument(const std::string& given) {
    // A relative path without backslashes that exists on disk is a native one.
    std::error_code ignored;
    const bool relativeNative = !given.empty() && given.front() != '/' && given.find('\\') == std::string::npos &&
                                std::filesystem::exists(given, ignored);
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
