/*
 * Checks the entry names of a mod package and converts between a data file's path and its zip
 * name. ClassifyPackageEntry splits a name on either separator and refuses it at the first fault
 * found. Otherwise it sorts the name as the changes file, a folder, or a data file with a
 * "\"-separated path below the data folder. IsSafeRelativePath reuses ComponentFault's
 * per-component rules for the store's own records.
 */
#include "core/mods/package_entry_names.h"

#include "core/mods/store_text.h"
#include "core/platform/path_rules.h"

#include <vector>

namespace velquor {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The reason a component cannot stand in a path the game reads; empty when it can.
std::string ComponentFault(std::string_view component) {
    if (component.empty()) return "an empty folder name";
    if (component == "." || component == "..") return "a \"" + std::string(component) + "\" component";
    for (char c : component) {
        if (IsControl(c)) return "a control character";
        if (std::string_view("<>\"|?*:").find(c) != std::string_view::npos)
            return std::string("the character ") + c + " that Windows does not allow in names";
    }
    if (component.back() == '.' || component.back() == ' ')
        return "a name ending in a dot or a space, which Windows does not keep";
    return {};
}

PackageEntryName Refused(std::string reason) {
    PackageEntryName name;
    name.reason = std::move(reason);
    return name;
}

}  // namespace

PackageEntryName ClassifyPackageEntry(std::string_view entryName) {
    using Kind = PackageEntryName::Kind;
    if (entryName.empty()) return Refused("an empty name");
    // Any ":" is taken as absolute here, so a colon anywhere is reported as an absolute path
    // before the component rules could name the character.
    if (IsSeparator(entryName.front()) || entryName.find(':') != std::string_view::npos)
        return Refused("an absolute path");
    const bool folder = IsSeparator(entryName.back());
    // Only one trailing separator is dropped: "a//" leaves the components "a" and "", and the
    // empty one is refused below.
    if (folder) entryName.remove_suffix(1);
    std::vector<std::string_view> components;
    for (std::size_t at = 0;;) {
        std::size_t end = at;
        while (end < entryName.size() && !IsSeparator(entryName[end])) ++end;
        components.push_back(entryName.substr(at, end - at));
        if (end == entryName.size()) break;
        at = end + 1;
    }
    // ".." is looked for in every component first, so it gets the climbing reason rather than the
    // generic one ComponentFault would give.
    for (std::string_view component : components)
        if (component == "..") return Refused("a path that climbs out with \"..\"");
    for (std::string_view component : components) {
        std::string fault = ComponentFault(component);
        if (!fault.empty()) return Refused(std::move(fault));
    }
    PackageEntryName name;
    if (!EqualsIgnoringCase(components.front(), kPackageDataFolder)) {
        // CHANGES.txt counts only as a bare file at the root; "CHANGES.txt/" or "x/CHANGES.txt" is
        // refused as outside.
        if (components.size() == 1 && !folder && EqualsIgnoringCase(components.front(), kChangesFileName)) {
            name.kind = Kind::Changes;
            return name;
        }
        return Refused("a path outside " + std::string(kPackageDataFolder) + "/");
    }
    if (folder || components.size() == 1) {
        name.kind = Kind::Folder;
        return name;
    }
    name.kind = Kind::DataFile;
    // The leading data folder is dropped: "GameDataSets/Maps/a.txt" gives the path "Maps\a.txt",
    // which PackageEntryNameOf turns back into the same entry name.
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (i > 1) name.path += '\\';
        name.path += components[i];
    }
    return name;
}

std::string PackageEntryNameOf(std::string_view pathBelowDataFolder) {
    std::string name(kPackageDataFolder);
    name += '/';
    for (char c : pathBelowDataFolder) name += c == '\\' ? '/' : c;
    return name;
}

std::string ModNameOfPackage(std::string_view packagePath) {
    const std::size_t slash = packagePath.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? packagePath : packagePath.substr(slash + 1);
    // Four characters are removed, the length of ".zip", in whatever case HasExtension matched:
    // "C:\mods\Big.zip" gives "Big".
    if (HasExtension(name, ".zip")) name.remove_suffix(4);
    return std::string(name);
}

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty()) return false;
    // Only "\" separates here, and a "/" inside a piece is refused outright. A leading, trailing
    // or doubled "\" yields an empty piece, which ComponentFault refuses.
    for (std::string_view component : SplitAt(path, '\\'))
        if (component.find('/') != std::string_view::npos || !ComponentFault(component).empty()) return false;
    return true;
}

bool IsUsableModName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (IsControl(c) || std::string_view("\\/:<>\"|?*").find(c) != std::string_view::npos) return false;
    return true;
}

}  // namespace velquor
