/*
 * Gathers the bytes each mod package wrote at one data-folder path: it walks the manifest's stack
 * of layers for the path, drops the layers a merge wrote, and fetches each remaining layer's bytes
 * from the store by their hash. A layer counts as a merge's when the store holds a parseable merge
 * record under its mod's name whose merged hash equals the layer's written hash.
 */
#include "core/mods/installed_copies.h"

#include "core/mods/merge_record.h"
#include "core/mods/mod_store.h"

namespace velquor {

const InstalledCopy* InstalledCopies::Missing() const {
    for (const InstalledCopy& copy : copies)
        if (!copy.bytes) return &copy;
    return nullptr;
}

bool IsMergeLayer(const ModManifest& manifest, const CModStore& store, LayerRef layer) {
    // A merge's layer is known by its record, which names the bytes it wrote.
    const std::optional<std::string> text = store.ReadMergeRecord(manifest.mods[layer.mod].name);
    // A record that is absent or fails to parse leaves the layer counted as a mod's copy.
    const std::optional<MergeRecord> record = text ? ParseMergeRecord(*text) : std::nullopt;
    return record && record->merged.hash == manifest.Layer(layer).writtenHash;
}

std::vector<LayerRef> ModLayersOf(const ModManifest& manifest, const CModStore& store, std::string_view path) {
    std::vector<LayerRef> layers = manifest.StackOf(path);
    std::erase_if(layers, [&](const LayerRef& ref) { return IsMergeLayer(manifest, store, ref); });
    return layers;
}

InstalledCopies ReadInstalledCopies(const std::string& dataFolderNative, std::string_view relativePath) {
    InstalledCopies result;
    const CModStore store(dataFolderNative);
    ModManifest manifest;
    // A data folder with no store reads as an empty manifest and gives no copies; only an existing
    // store whose manifest fails sets error.
    if (store.Exists() && !store.ReadManifest(manifest, result.error)) return result;
    for (const LayerRef& ref : ModLayersOf(manifest, store, relativePath)) {
        const ModFileLayer& layer = manifest.Layer(ref);
        InstalledCopy copy;
        copy.mod = manifest.mods[ref.mod].name;
        copy.hash = layer.writtenHash;
        std::string bytes;
        // A failed read still lists the copy, with no bytes and the reason in problem, so Missing
        // can report it.
        if (store.ReadBlob(layer.writtenHash, bytes, copy.problem)) copy.bytes = std::move(bytes);
        // Each layer overwrites relativePath, so the manifest's spelling from the last layer
        // stands; with no layers the caller's text is kept.
        result.relativePath = layer.path;
        result.copies.push_back(std::move(copy));
    }
    if (result.relativePath.empty()) result.relativePath = std::string(relativePath);
    return result;
}

}  // namespace velquor
