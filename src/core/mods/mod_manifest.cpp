/*
 * Writes the mod store's manifest as text, reads it back, and answers lookups over it.
 * FormatManifest puts each mod's file and folder lines right after its mod line. ParseManifest
 * attaches each file or folder line to the most recent mod, so that order is what ties them
 * together. Path lookups compare lookup keys from MakeNameLookupKey, and name lookups use
 * EqualsIgnoringCase. Each query walks every mod and file in install order.
 */
#include "core/mods/mod_manifest.h"

#include "core/mods/content_hash.h"
#include "core/mods/package_entry_names.h"
#include "core/mods/store_text.h"
#include "core/platform/path_rules.h"

#include <algorithm>

namespace velquor {
namespace {

constexpr std::string_view kHeader = "velquor mod store 1";

// Only replacedHash goes through this; packageHash and writtenHash are written as they are.
std::string HashField(const std::string& hash) { return hash.empty() ? "-" : hash; }

// With mayBeNone, "-" reads as an empty hash; otherwise the field must pass IsContentHash.
bool ParseHash(std::string_view field, std::string& hash, bool mayBeNone) {
    if (mayBeNone && field == "-") {
        hash.clear();
        return true;
    }
    if (!IsContentHash(field)) return false;
    hash = std::string(field);
    return true;
}

}  // namespace

// Returns the first match in install order; the signed type lets -1 mean none.
std::ptrdiff_t ModManifest::FindMod(std::string_view name) const {
    for (std::size_t i = 0; i < mods.size(); ++i)
        if (EqualsIgnoringCase(mods[i].name, name)) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// The key is built once and tested against every layer, so the result is in install order, lowest
// first. For example, if mods 0 and 2 both wrote "Maps\a.txt" as their file 3 and file 0, the
// stack is {0,3},{2,0}.
std::vector<LayerRef> ModManifest::StackOf(std::string_view path) const {
    std::string key, other;
    MakeNameLookupKey(path, key);
    std::vector<LayerRef> stack;
    for (std::size_t m = 0; m < mods.size(); ++m)
        for (std::size_t f = 0; f < mods[m].files.size(); ++f)
            if (HasNameLookupKey(mods[m].files[f].path, key)) stack.push_back({m, f});
    return stack;
}

std::unordered_map<std::string, std::string> ModManifest::TopModByPath() const {
    std::unordered_map<std::string, std::string> top;
    std::string key;
    // Later packages lie above earlier ones.
    for (const InstalledMod& mod : mods)
        for (const ModFileLayer& layer : mod.files) {
            MakeNameLookupKey(layer.path, key);
            // Later mods overwrite earlier ones, so the last mod in install order stays. Paths
            // differing only in case share one key.
            top[key] = mod.name;
        }
    return top;
}

std::vector<std::string> ModManifest::KeptHashes() const {
    std::vector<std::string> hashes;
    for (const InstalledMod& mod : mods)
        for (const ModFileLayer& layer : mod.files) {
            // writtenHash is always added; an empty replacedHash means nothing was there, so it is
            // skipped.
            hashes.push_back(layer.writtenHash);
            if (!layer.replacedHash.empty()) hashes.push_back(layer.replacedHash);
        }
    // Sorting and removing duplicates leaves a sorted list, which Tidy searches with
    // binary_search.
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    return hashes;
}

std::string FormatManifest(const ModManifest& manifest) {
    std::string text(kHeader);
    text += '\n';
    for (const InstalledMod& mod : manifest.mods) {
        text += "mod\t" + mod.name + '\t' + mod.packageHash + '\n';
        for (const ModFileLayer& layer : mod.files)
            text += "file\t" + layer.path + '\t' + layer.writtenHash + '\t' + HashField(layer.replacedHash) + '\n';
        for (const std::string& folder : mod.createdFolders) text += "folder\t" + folder + '\n';
    }
    for (const std::string& folder : manifest.leftoverFolders) text += "leftover\t" + folder + '\n';
    return text;
}

// Stops at the first bad line and clears the manifest, so a failed parse leaves it empty.
bool ParseManifest(std::string_view text, ModManifest& manifest, std::string& error) {
    manifest = {};
    std::vector<std::string_view> lines = SplitStoreLines(text);
    if (lines.empty() || lines.front() != kHeader) {
        error = "it does not begin with \"" + std::string(kHeader) + "\"";
        return false;
    }
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::vector<std::string_view> fields = SplitStoreFields(lines[n]);
        const std::string_view kind = fields.front();
        bool ok = false;
        if (kind == "mod" && fields.size() == 3 && IsUsableModName(fields[1])) {
            InstalledMod mod;
            mod.name = std::string(fields[1]);
            // The mod is pushed even when its hash fails; ok stays false, and the manifest is
            // cleared below, so that entry is never returned.
            ok = ParseHash(fields[2], mod.packageHash, false);
            manifest.mods.push_back(std::move(mod));
        } else if (kind == "file" && fields.size() == 4 && !manifest.mods.empty() && IsSafeRelativePath(fields[1])) {
            ModFileLayer layer;
            layer.path = std::string(fields[1]);
            ok = ParseHash(fields[2], layer.writtenHash, false) && ParseHash(fields[3], layer.replacedHash, true);
            manifest.mods.back().files.push_back(std::move(layer));
        } else if (kind == "folder" && fields.size() == 2 && !manifest.mods.empty() && IsSafeRelativePath(fields[1])) {
            manifest.mods.back().createdFolders.emplace_back(fields[1]);
            ok = true;
        } else if (kind == "leftover" && fields.size() == 2 && IsSafeRelativePath(fields[1])) {
            manifest.leftoverFolders.emplace_back(fields[1]);
            ok = true;
        }
        // Unknown kinds and wrong field counts also end here; the reported line number is 1-based.
        if (!ok) {
            error = "line " + std::to_string(n + 1) + " cannot be read";
            manifest = {};
            return false;
        }
    }
    return true;
}

}  // namespace velquor
