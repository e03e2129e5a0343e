/*
 * Builds the sides of a mod comparison and finds what they share. InstalledModSides turns the
 * manifest into one side per installed mod, with store hashes for its non-merge layers.
 * FilesOfSeveralSides groups every side's files by a case-ignoring lookup key and keeps the paths
 * that two or more sides hold, sorted in tree order. ReadSideCopy then fetches one copy's bytes,
 * either from the store or from the extracted file on disk.
 */
#include "core/mods/mod_sides.h"

#include "core/mods/installed_copies.h"
#include "core/mods/mod_manifest.h"
#include "core/mods/mod_store.h"
#include "core/platform/file_reading.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"
#include "core/text/text_codec.h"

#include <algorithm>
#include <map>

namespace velquor {
namespace {

// Splits on "\" and keeps empty parts: "a\\b" gives "a", "" and "b", and an empty path gives one
// empty part.
std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t begin = 0;;) {
        const std::size_t slash = path.find('\\', begin);
        parts.push_back(path.substr(begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin));
        if (slash == std::string_view::npos) return parts;
        begin = slash + 1;
    }
}

// The tree's order: folder by folder, names compared without regard to case.
bool TreeOrder(const std::string& a, const std::string& b) {
    // Compares component by component, so a name is only ever compared with the name at the same
    // depth and never with a separator character.
    const std::vector<std::string_view> x = Components(a), y = Components(b);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (const int order = CompareIgnoringCase(x[i], y[i]); order != 0) return order < 0;
    // When one path's components are a prefix of the other's, the shorter path comes first.
    return x.size() < y.size();
}

}  // namespace

std::vector<SharedFile> FilesOfSeveralSides(const std::vector<ModSide>& sides) {
    std::map<std::string, SharedFile> byKey;  // by lookup key
    std::string key;
    for (std::size_t s = 0; s < sides.size(); ++s) {
        for (const SideFile& file : sides[s].files) {
            MakeNameLookupKey(file.relativePath, key);
            // operator[] creates the entry on first sight, and an empty copies vector marks it as
            // new. The path is therefore spelled as the first side, in side order, gives it.
            SharedFile& shared = byKey[key];
            if (shared.copies.empty()) {
                shared.relativePath = file.relativePath;
                shared.copies.resize(sides.size());
            }
            // If a side lists the same key twice, for example in two letter cases, only its first
            // copy is kept.
            if (!shared.copies[s]) shared.copies[s] = file;
        }
    }
    std::vector<SharedFile> out;
    for (auto& [ignored, shared] : byKey) {
        const auto having = std::count_if(shared.copies.begin(), shared.copies.end(),
                                          [](const std::optional<SideFile>& copy) { return copy.has_value(); });
        // Sides with a copy are counted, not files, so a path that only one side holds is dropped
        // even when that side lists it twice.
        if (having >= 2) out.push_back(std::move(shared));
    }
    // The map is ordered by lookup key, not tree order, so the result is sorted again.
    std::sort(out.begin(), out.end(),
              [](const SharedFile& a, const SharedFile& b) { return TreeOrder(a.relativePath, b.relativePath); });
    return out;
}

std::vector<ModSide> InstalledModSides(const ModManifest& manifest, const CModStore& store) {
    std::vector<ModSide> sides;
    for (std::size_t m = 0; m < manifest.mods.size(); ++m) {
        ModSide side;
        side.name = manifest.mods[m].name;
        for (std::size_t f = 0; f < manifest.mods[m].files.size(); ++f) {
            // Merge layers are skipped. localPath stays empty for every file here, so ReadSideCopy
            // goes to the store for it.
            if (IsMergeLayer(manifest, store, {m, f})) continue;
            const ModFileLayer& layer = manifest.mods[m].files[f];
            side.files.push_back({layer.path, {}, layer.writtenHash});
        }
        // A mod left with no file is dropped, so indexes into sides need not match manifest.mods.
        if (!side.files.empty()) sides.push_back(std::move(side));
    }
    return sides;
}

bool ReadSideCopy(const SideFile& file, const CModStore& store, std::string& bytes, std::string& error) {
    // A non-empty storedHash picks the store, and the store's read rehashes the bytes. Otherwise
    // the extracted copy is read, capped at kMaxTextFileBytes.
    if (!file.storedHash.empty()) return store.ReadBlob(file.storedHash, bytes, error);
    return ReadWholeFile(ToNativePath(file.localPath), bytes, error, kMaxTextFileBytes);
}

}  // namespace velquor
