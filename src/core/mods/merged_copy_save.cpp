/*
 * Installs merged bytes at a data-folder path as a new mod layer in one operation. It places the
 * path, keeps the merged bytes and the file's current bytes in the store under their hashes,
 * writes the merge record under the new layer's name, then commits a journal whose manifest adds
 * the layer last. A failure sets result.error and leaves ok false; a failure while keeping bytes
 * or writing the record tidies the operation first.
 */
#include "core/mods/merged_copy_save.h"

#include "core/mods/content_hash.h"
#include "core/mods/package_entry_names.h"

namespace velquor {
namespace {

// "merged <file name>", numbered when a layer of that name is installed.
std::string LayerName(const ModManifest& manifest, const std::string& path) {
    // Takes the name after the last backslash; with "merged a.ini" and "merged a.ini (2)"
    // installed it gives "merged a.ini (3)".
    const std::size_t slash = path.rfind('\\');
    const std::string base = "merged " + (slash == std::string::npos ? path : path.substr(slash + 1));
    std::string name = base;
    for (int n = 2; manifest.FindMod(name) >= 0; ++n) name = base + " (" + std::to_string(n) + ")";
    return name;
}

}  // namespace

MergedCopySave SaveMergedCopy(const std::string& dataFolder, const std::string& relativePath, const std::string& bytes,
                              MergeRecord record, const ModStepHook& hook) {
    MergedCopySave save;
    ModOperationResult& result = save.result;
    CModOperation operation(dataFolder, hook);
    if (!operation.Begin(true, result)) return save;
    const Placement placement = operation.Placer().Place(relativePath);
    if (!placement.error.empty()) {
        result.error = "cannot write " + relativePath + ": " + placement.error;
        return save;
    }
    // The manifest records only paths the game can read; one it would refuse
    // to read back would leave the store unreadable.
    if (!IsSafeRelativePath(placement.path)) {
        result.error = "cannot keep " + placement.path + " as a layer: Windows does not allow its name";
        return save;
    }
    std::string current, currentHash;
    if (placement.exists) {
        if (!ReadDataFile(placement.native, current, result.error)) return save;
        // When the path has no file, currentHash stays empty, and the layer records that empty
        // hash as what lies beneath it.
        currentHash = ContentHash(current);
    }
    const std::string hash = ContentHash(bytes);
    ModManifest manifest = operation.Manifest();
    save.layer = LayerName(manifest, placement.path);
    // The record's merged entry is set here, replacing what the caller passed, so it names the
    // bytes being written.
    record.merged = {hash, placement.native};
    // What the file holds now is kept first: the manifest names it below the new layer.
    if (!operation.Keep(bytes, hash, result.error) ||
        (placement.exists && !operation.Keep(current, currentHash, result.error)) ||
        !operation.Store().WriteMergeRecord(save.layer, FormatMergeRecord(record), result.error)) {
        operation.Tidy();
        return save;
    }
    ModJournal journal;
    journal.operation = "merge";
    journal.modName = save.layer;
    // When the file already holds exactly the merged bytes, no write step is journalled, yet the
    // manifest still gains the layer.
    if (currentHash != hash) journal.steps.push_back({JournalStep::Kind::Write, placement.path, hash, {}});
    manifest.mods.push_back({save.layer, hash, {{placement.path, hash, currentHash}}, placement.foldersToMake});
    journal.manifestText = FormatManifest(manifest);
    if (!operation.Commit(journal, result)) return save;
    // Reported as Replaced or Added by whether the path held a file before.
    result.files.push_back({placement.exists ? ModFileOutcome::Kind::Replaced : ModFileOutcome::Kind::Added,
                            placement.path,
                            placement.native,
                            {},
                            {}});
    result.ok = true;
    return save;
}

}  // namespace velquor
