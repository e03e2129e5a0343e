#include "core/mods/package_files.h"

#include "core/archive/zip_reader.h"
#include "core/platform/code_page.h"
#include "core/platform/install_folder.h"
#include "core/platform/path_rules.h"

#include <algorithm>
#include <string_view>

namespace velquor {
namespace {

bool SameLetters(std::string_view a, std::string_view b) { return EqualsIgnoringCase(a, b); }

// The path below the data folder an entry name ("/" separators) stands for;
// empty when it stands for none.
std::string PathBelowDataFolder(std::string_view name) {
    const std::string_view folder = kDataFolderName;
    if (name.size() <= folder.size() + 1 || !SameLetters(name.substr(0, folder.size()), folder) ||
        name[folder.size()] != '/')
        return {};
    std::string rest(name.substr(folder.size() + 1));
    for (std::size_t begin = 0; begin <= rest.size();) {
        const std::size_t end = std::min(rest.find('/', begin), rest.size());
        const std::string_view part = std::string_view(rest).substr(begin, end - begin);
        if (part.empty() || part == "." || part == "..") return {};
        begin = end + 1;
    }
    if (!IsSafeEntryName(rest)) return {};
    std::replace(rest.begin(), rest.end(), '/', '\\');
    return rest;
}

}  // namespace

bool ExtractPackageFiles(const std::string& package, const std::string& folder, std::vector<PackageFile>& files,
                         std::string& reason) {
    files.clear();
    CZipReader reader;
    if (!reader.OpenArchive(package.c_str())) {
        reason = "cannot open the package " + package;
        return false;
    }
    if (!CZipReader::MakeFolderPath(folder)) {
        reason = "cannot make the folder " + folder;
        return false;
    }
    const std::shared_ptr<const CArchiveIndex> index = reader.Index();
    ZipEntryInfo info;
    for (std::int64_t i = 0; i < index->Count(); ++i) {
        if (!index->ReadInfo(i, info)) {
            reason = "cannot read the entries of " + package;
            return false;
        }
        std::string name = info.name;
        std::replace(name.begin(), name.end(), '\\', '/');
        if (info.isFolder) {
            while (!name.empty() && name.back() == '/') name.pop_back();
            if (SameLetters(name, kDataFolderName) || !PathBelowDataFolder(name).empty()) continue;
        } else if (SameLetters(name, "CHANGES.txt")) {
            continue;
        }
        const std::string below = info.isFolder ? std::string() : PathBelowDataFolder(name);
        if (below.empty()) {
            reason = "the package " + package + " holds " + CodePageToUtf8(info.name) + ", which lies outside " +
                     std::string(kDataFolderName) + "/";
            return false;
        }
        if (!reader.SeekEntry(i) || !reader.ExtractCurrent(folder.c_str(), false)) {
            reason = "cannot extract " + CodePageToUtf8(info.name) + " from " + package;
            return false;
        }
        files.push_back({below, CZipReader::OutputPath(folder, info.name, false)});
    }
    return true;
}

}  // namespace velquor
