#pragma once
// The installed mods' own copies of one file of the data folder. Each package
// that wrote a path is a layer of it in the mod store's manifest, with the
// hash of the bytes it wrote, and the store keeps those bytes under their
// hash: so every mod's copy can be had back, whichever copy the data folder
// holds now. A layer that holds a merged copy of the mods' copies (the store
// keeps its merge record, see merged_copy_save.h) is no mod's copy and is
// left out.

#include "core/mods/mod_manifest.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

class CModStore;

struct InstalledCopy {
    std::string mod;
    std::string hash;
    std::optional<std::string> bytes;  // none when the store has no sound copy
    std::string problem;               // then why
};

struct InstalledCopies {
    std::string error;                  // the store cannot be read; nothing else is set then
    std::vector<InstalledCopy> copies;  // in install order
    std::string relativePath;           // as the manifest names the path

    // The first copy the store cannot give back; null when every one is there.
    const InstalledCopy* Missing() const;
};

// Whether a layer holds a merged copy rather than a package's file.
bool IsMergeLayer(const ModManifest& manifest, const CModStore& store, LayerRef layer);

// The layers of a path that mods' packages wrote, lowest first, merges left out.
std::vector<LayerRef> ModLayersOf(const ModManifest& manifest, const CModStore& store, std::string_view path);

// Each installed mod's copy of a file (relativePath: below the data folder,
// "\" separators, in any letter case). Only reads: nothing is finished or
// tidied, so an operation under way elsewhere is not disturbed.
InstalledCopies ReadInstalledCopies(const std::string& dataFolderNative, std::string_view relativePath);

}  // namespace velquor
