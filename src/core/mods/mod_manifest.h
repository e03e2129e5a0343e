#pragma once
// The mod store's record of what is installed: the packages in the order they
// were installed, and for each the files it wrote, with the hash of what it
// wrote and of what it replaced. Together these give every loose path its
// stack of layers: what was there before any package (the replaced copy of
// the lowest layer, or nothing), then each package that wrote the path, in
// install order.
//
// As text (UTF-8 where names are, else their bytes; one record per line,
// fields separated by tabs, "-" for no hash):
//
//   velquor mod store 1
//   mod <name> <hash of the package file>
//   file <path below the data folder> <hash written> <hash replaced or ->
//   folder <path of a folder the install made>
//   leftover <path of a folder a package made that is uninstalled now>
//
// "file" and "folder" lines belong to the "mod" line above them. Paths use
// "\" separators and the letter case the files have on disk.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velquor {

struct ModFileLayer {
    std::string path;          // below the data folder, "\" separators, as placed on disk
    std::string writtenHash;   // what the package wrote
    std::string replacedHash;  // what was there before it; empty when nothing was
};

struct InstalledMod {
    std::string name;
    std::string packageHash;
    std::vector<ModFileLayer> files;          // in the package's order
    std::vector<std::string> createdFolders;  // made by its install, parents first
};

// One layer of a path's stack: a file of an installed mod.
struct LayerRef {
    std::size_t mod = 0;
    std::size_t file = 0;
};

struct ModManifest {
    std::vector<InstalledMod> mods;            // in install order
    std::vector<std::string> leftoverFolders;  // removed once empty

    // The installed mod of that name (compared ignoring case), or -1.
    std::ptrdiff_t FindMod(std::string_view name) const;
    // The layers of a path (compared ignoring case), lowest first.
    std::vector<LayerRef> StackOf(std::string_view path) const;
    const ModFileLayer& Layer(LayerRef ref) const { return mods[ref.mod].files[ref.file]; }
    // Every hash the manifest names: the versions the store must keep.
    std::vector<std::string> KeptHashes() const;
    // For each path some package wrote, by its lookup key (MakeNameLookupKey),
    // the package on top of its stack: the one whose file the path holds.
    std::unordered_map<std::string, std::string> TopModByPath() const;
};

std::string FormatManifest(const ModManifest& manifest);

// False, with a reason, for text that is not a manifest this program wrote:
// an unknown line, a hash that is not one, a path or name the store could
// not have recorded (one leading outside the data folder included).
bool ParseManifest(std::string_view text, ModManifest& manifest, std::string& error);

}  // namespace velquor
