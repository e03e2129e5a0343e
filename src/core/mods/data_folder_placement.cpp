/*
 * Places a mod's files in the data folder. The constructor resolves the data folder once. Place
 * maps a package path onto a native path, walking each component on disk to keep the spelling it
 * has there. It stops checking at the first component that is missing and lists the folders still
 * to make. m_planned remembers, by lookup key, the folders that earlier successful placements will
 * make, so later placements reuse their spelling and do not list them again. PrepareFolders
 * belongs right before the write: it makes those folders and checks again that the file's resolved
 * folder lies inside the resolved data folder.
 */
#include "core/mods/data_folder_placement.h"

#include "core/mods/store_text.h"
#include "core/platform/durable_files.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

namespace velquor {
namespace {

// Planned folders are matched through this key, so two spellings with the same key count as one
// folder.
std::string Key(std::string_view path) {
    std::string key;
    MakeNameLookupKey(path, key);
    return key;
}

#ifdef _WIN32
// Windows finds a name in any case, so the path as the package spells it
// reaches the file; the name as the folder holds it is what is reported and
// recorded, as where names are looked up by hand.
std::string AsSpelledInFolder(const std::string& folder, std::string name) {
    // The first entry equal to the name ignoring case wins; with none, the name is kept as given.
    for (const FolderEntry& entry : ListFolder(folder))
        if (EqualsIgnoringCase(entry.name, name)) return entry.name;
    return name;
}
#endif

}  // namespace

CDataFolderPlacer::CDataFolderPlacer(std::string dataFolder) : m_tree(std::move(dataFolder)) {
    m_native = ToNativePath(m_tree);
    // m_resolved stays empty when there is no folder, and Place fails on that.
    if (IsFolder(m_native)) m_resolved = ResolvedPath(m_native);
}

Placement CDataFolderPlacer::Place(std::string_view path) {
    Placement placement;
    if (m_resolved.empty()) {
        placement.error = "there is no data folder at " + m_native;
        return placement;
    }
    const std::vector<std::string_view> components = SplitAt(path, '\\');
    // Folders earlier placements make keep the spelling they were given.
    std::string spelled;
    // Every prefix but the full path takes a planned spelling. If "Mods" and "Mods\\Data" are
    // planned, "mods\\data\\x.txt" becomes "Mods\\Data\\x.txt"; the file name itself is never
    // looked up.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) spelled += '\\';
        spelled += components[i];
        if (i + 1 == components.size()) break;
        const auto planned = m_planned.find(Key(spelled));
        if (planned != m_planned.end()) spelled = planned->second;
    }
    placement.native = ToNativePath(m_tree + "\\" + spelled);
    // The trailing separator makes the check reject a sibling whose name only begins with the data
    // folder's name.
    const std::string prefix = m_native + kNativeSeparator;
    if (placement.native.compare(0, prefix.size(), prefix) != 0) {
        placement.error = "its path cannot be found below the data folder";
        return placement;
    }
    const std::vector<std::string_view> found =
        SplitAt(std::string_view(placement.native).substr(prefix.size()), kNativeSeparator);
    // The native form must keep one component per package component; any other count is refused.
    if (found.size() != components.size()) {
        placement.error = "its path cannot be found below the data folder";
        return placement;
    }
    std::string native = m_native;
    bool missing = false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        std::string name(found[i]);
        const std::string candidate = native + kNativeSeparator + name;
        // From the first missing component on, everything below counts as missing. A link counts
        // as present even where PathExists is false, so a dangling link is checked below rather
        // than planned over.
        if (!missing && !PathExists(candidate) && !IsLink(candidate)) missing = true;
#ifdef _WIN32
        if (!missing) name = AsSpelledInFolder(native, std::move(name));
#endif
        if (i > 0) placement.path += '\\';
        placement.path += name;
        native += kNativeSeparator;
        native += name;
        const bool last = i + 1 == found.size();
        if (missing) {
            // The last component is the file, so it is never listed; folders already planned by an
            // earlier placement are not listed again.
            if (!last && !m_planned.count(Key(placement.path))) placement.foldersToMake.push_back(placement.path);
            continue;
        }
        if (last) {
            if (IsLink(native)) placement.error = placement.path + " is a link";
            else if (IsFolder(native)) placement.error = "a folder stands at " + placement.path;
            else if (IsReadOnlyFile(native)) placement.error = placement.path + " is read-only";
            // exists is true only for a present file that passed every check.
            placement.exists = placement.error.empty();
        } else if (!IsFolder(native)) {
            placement.error = "a file stands where the folder " + placement.path + " must be";
        } else if (IsLink(native) && !IsInsideFolder(ResolvedPath(native), m_resolved)) {
            placement.error = "the folder " + placement.path + " is a link that leads outside the data folder";
        }
        if (!placement.error.empty()) return placement;
    }
    // Rebuilt from the components as spelled on disk, or as given where missing.
    placement.native = native;
    // Folders are recorded only on success, since every failure returns earlier.
    for (const std::string& folder : placement.foldersToMake) m_planned.emplace(Key(folder), folder);
    return placement;
}

bool CDataFolderPlacer::PrepareFolders(const Placement& placement, std::string& error) {
    for (const std::string& folder : placement.foldersToMake) {
        const std::string native = ToNativePath(m_tree + "\\" + folder);
        const bool existed = IsFolder(native);
        // A link standing at the folder's place is refused before any attempt to make the folder.
        if (IsLink(native) || !MakeFolder(native)) {
            error = "cannot make the folder " + native;
            return false;
        }
        // The new folder's own entry outlasts a crash, as the file written into it will.
        if (!existed) SyncFolder(NativeParentFolder(native));
    }
    // What the system would follow now, right before the write.
    const std::string folder = ResolvedPath(NativeParentFolder(placement.native));
    // The data folder itself is accepted, for files placed directly in it.
    if (folder != m_resolved && !IsInsideFolder(folder, m_resolved)) {
        error = "the folder of " + placement.native + " lies outside the data folder";
        return false;
    }
    // Checked again here because the disk may have changed since Place.
    if (IsLink(placement.native) || IsFolder(placement.native)) {
        error = "something other than a file stands at " + placement.native;
        return false;
    }
    return true;
}

}  // namespace velquor
