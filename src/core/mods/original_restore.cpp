/*
 * Moves a loose file out of a data folder into the mod store's kept folder, under "restored\" and
 * its relative path. The path is first checked to be plain, and the file is read whole. The store
 * is made if it is missing and then locked. Only after KeepUserFile holds the bytes is the loose
 * file removed.
 */
#include "core/mods/original_restore.h"

#include "core/mods/mod_store.h"
#include "core/platform/durable_files.h"
#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"

#include <algorithm>
#include <string_view>

namespace velquor {

namespace {

// Names only, no way up or out: "a\\b.txt", not "..\\b.txt" or "a\\\\b".
bool IsPlainRelativePath(const std::string& path) {
    std::size_t begin = 0;
    while (true) {
        // find gives npos after the last name, and min turns that into the path's end.
        const std::size_t end = std::min(path.find('\\', begin), path.size());
        const std::string_view name(path.data() + begin, end - begin);
        // An empty name catches a leading, trailing or doubled "\". A '/' is refused inside a
        // name, since the native path could split there.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return false;
        if (end == path.size()) return true;
        begin = end + 1;
    }
}

}  // namespace

OriginalRestore RestoreOriginal(const std::string& dataFolderNative, const std::string& relativePath) {
    OriginalRestore result;
    if (!IsPlainRelativePath(relativePath)) {
        result.error = "not a file below the data folder: " + relativePath;
        return result;
    }
    std::string native = relativePath;
    std::replace(native.begin(), native.end(), '\\', kNativeSeparator);
    native = dataFolderNative + kNativeSeparator + native;
    // A link, a missing path and a folder all count as no loose file.
    if (IsLink(native) || !PathExists(native) || IsFolder(native)) {
        result.error = "no loose file at " + native;
        return result;
    }
    std::string bytes;
    if (!ReadWholeFile(native, bytes, result.error, kMaxModFileBytes)) {
        result.error = "cannot read " + native + ": " + result.error;
        return result;
    }

    CModStore store(dataFolderNative);
    bool busy = false;
    // Create runs only when the store is missing. busy is set only by Lock, so the friendlier
    // message replaces the lock's own message only in that case.
    if ((!store.Exists() && !store.Create(result.error)) || !store.Lock(busy, result.error)) {
        if (busy) result.error = "another program is changing the mods of this data folder; try again later";
        return result;
    }
    // Restoring the same bytes twice lands them in the same kept place.
    result.keptAt = store.KeepUserFile("restored\\" + relativePath, bytes, result.error);
    if (result.keptAt.empty()) return result;
    // Kept safely: only now does the loose file go.
    if (!RemoveFileDurably(native, result.error)) {
        // The kept copy stays when removal fails: keptAt still names it and restored stays false.
        result.error = "cannot remove " + native + ": " + result.error;
        return result;
    }
    result.restored = true;
    return result;
}

}  // namespace velquor
