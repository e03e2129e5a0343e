/*
 * Runs one mod operation on a data folder under the store's lock. Begin locks the store, finishes
 * any journal a cut-short operation left, tidies, and loads the manifest. The caller then stores
 * versions with Keep and hands a journal to Commit. Commit checks those versions, writes the
 * journal, carries out its steps, writes the manifest, removes the journal and tidies. Step() runs
 * the hook right before each change on disk. Each step first looks at what is on disk, so carrying
 * out a journal again finishes only what is left.
 */
#include "core/mods/mod_operation.h"

#include "core/mods/content_hash.h"
#include "core/platform/durable_files.h"
#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/safe_save.h"

#include <algorithm>
#include <set>

namespace velquor {

bool ReadDataFile(const std::string& native, std::string& bytes, std::string& error) {
    // Reads at most kMaxModFileBytes; on failure the reader's reason gets the native path as a
    // prefix.
    if (ReadWholeFile(native, bytes, error, kMaxModFileBytes)) return true;
    error = "cannot read " + native + ": " + error;
    return false;
}

CModOperation::CModOperation(const std::string& dataFolder, ModStepHook hook)
    : m_dataFolder(dataFolder), m_placer(dataFolder), m_store(m_placer.DataFolderNative()), m_hook(std::move(hook)) {}

bool CModOperation::Begin(bool create, ModOperationResult& result) {
    if (m_placer.ResolvedDataFolder().empty()) {
        result.error = "there is no data folder at " + m_placer.DataFolderNative();
        return false;
    }
    // With no store and no create, it returns true with m_hasStore false and the manifest left
    // empty.
    if (!m_store.Exists()) {
        if (!create) return true;
        if (!m_store.Create(result.error)) return false;
    }
    m_hasStore = true;
    // The lock comes before the journal is read, so two processes cannot both carry out the same
    // journal.
    if (!m_store.Lock(result.busy, result.error)) return false;
    std::optional<ModJournal> journal;
    if (!m_store.ReadJournal(journal, result.error)) return false;
    if (journal) {
        std::string error;
        // Kept outcomes of the unfinished operation go into this result's files.
        if (!CarryOut(*journal, result.files, error)) {
            result.error = "the " + journal->operation + " of " + journal->modName +
                           " that was cut short cannot be finished: " + error;
            return false;
        }
        result.finishedEarlier = journal->operation + " " + journal->modName;
    }
    // CarryOut has removed the journal by now, as Tidy requires.
    Tidy();
    return m_store.ReadManifest(m_manifest, result.error);
}

bool CModOperation::Keep(std::string_view bytes, const std::string& hash, std::string& error) {
    // Versions are stored by hash, so one already there is not written again, and the hook does
    // not run.
    if (m_store.HasBlob(hash)) return true;
    Step();
    return m_store.WriteBlob(bytes, hash, error);
}

bool CModOperation::Commit(const ModJournal& journal, ModOperationResult& result) {
    // Every copy the steps write must read back whole before the journal
    // binds the folder to them: a journal that cannot be carried out would
    // stop every later command on the folder.
    for (const JournalStep& step : journal.steps) {
        std::string bytes;
        // The bytes are thrown away; only whether each version reads back is checked. On failure
        // nothing on disk has changed yet.
        if (step.kind == JournalStep::Kind::Write && !m_store.ReadBlob(step.hash, bytes, result.error)) {
            result.error = step.path + ": " + result.error;
            return false;
        }
    }
    Step();
    if (!m_store.WriteJournal(journal, result.error)) {
        // No journal binds the versions Keep wrote, so Tidy removes those that no manifest names.
        Tidy();
        return false;
    }
    // On failure the journal stays in place, so the next Begin finishes it; Tidy is skipped, since
    // it must not run with a journal present.
    if (!CarryOut(journal, result.files, result.error)) return false;
    Tidy();
    return m_store.ReadManifest(m_manifest, result.error);
}

bool CModOperation::CarryOut(const ModJournal& journal, std::vector<ModFileOutcome>& kept, std::string& error) {
    for (const JournalStep& step : journal.steps)
        if (!CarryOutStep(step, journal.modName, kept, error)) return false;
    Step();
    // The manifest is written only after every step, and the journal is removed last, so a kill
    // before that point replays the whole journal.
    if (!m_store.WriteManifest(journal.manifestText, error)) return false;
    Step();
    return m_store.RemoveJournal(error);
}

bool CModOperation::CarryOutStep(const JournalStep& step, const std::string& modName, std::vector<ModFileOutcome>& kept,
                                 std::string& error) {
    const Placement placement = m_placer.Place(step.path);
    if (!placement.error.empty()) {
        error = step.path + ": " + placement.error;
        return false;
    }
    std::string current, currentHash;
    if (placement.exists) {
        if (!ReadDataFile(placement.native, current, error)) return false;
        currentHash = ContentHash(current);
    }
    if (step.kind == JournalStep::Kind::Remove) {
        // An absent file counts as done; an earlier run may have removed it already.
        if (!placement.exists) return true;
        // A file the store holds no copy of is someone's work: it stays.
        if (!m_store.HasBlob(currentHash)) {
            // The user's edit stays where it is, so keptAt is its own native path.
            kept.push_back({ModFileOutcome::Kind::Kept, placement.path, placement.native, placement.native, {}});
            return true;
        }
        Step();
        if (RemoveFileDurably(placement.native, error)) return true;
        error = "cannot remove " + placement.native + ": " + error;
        return false;
    }
    // The path already holds the wanted version, so a repeated run skips writes that are already
    // done.
    if (placement.exists && currentHash == step.hash) return true;
    // What the step replaces is kept first when the store holds no copy of it,
    // or when the operation was planned to keep it.
    if (placement.exists && (!step.keepAs.empty() || !m_store.HasBlob(currentHash))) {
        Step();
        // Without keepAs, the place is made up from the mod name and the path. For example, mod
        // "Foo" and path "Maps\a.txt" give "Foo\Maps\a.txt". An empty return means the file could
        // not be kept.
        const std::string keptAt =
            m_store.KeepUserFile(step.keepAs.empty() ? modName + "\\" + step.path : step.keepAs, current, error);
        if (keptAt.empty()) return false;
        kept.push_back({ModFileOutcome::Kind::Kept, placement.path, placement.native, keptAt, {}});
    }
    std::string bytes;
    // The version is read before any folder is prepared, so a read failure changes nothing for
    // this step.
    if (!m_store.ReadBlob(step.hash, bytes, error)) return false;
    Step();
    if (!m_placer.PrepareFolders(placement, error)) return false;
    if (SaveFileReplacing(placement.native, bytes, error)) return true;
    error = "cannot write " + placement.native + ": " + error;
    return false;
}

// Best effort: errors are dropped and never returned.
void CModOperation::Tidy() {
    ModManifest manifest;
    std::string error;
    if (!m_hasStore || !m_store.ReadManifest(manifest, error)) return;
    // Deepest first, so that a folder emptied by removing the one inside it goes too.
    std::vector<std::string> folders = manifest.leftoverFolders;
    // Sorts by separator count, deepest first. For example, "A\B" (one separator) comes before "A"
    // (none).
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return std::count(a.begin(), a.end(), '\\') > std::count(b.begin(), b.end(), '\\');
    });
    std::set<std::string> gone;
    for (const std::string& folder : folders) {
        const std::string native = ToNativePath(m_dataFolder + "\\" + folder);
        // A folder that is missing, not a folder, or a link is dropped from the list; one that is
        // not empty, or cannot be removed, stays listed.
        if (IsFolder(native) && !IsLink(native)) {
            if (!ListFolderNames(native).empty()) continue;
            Step();
            if (!RemoveEmptyFolder(native)) continue;
        }
        gone.insert(folder);  // removed now, or no longer the folder a package made
    }
    if (!gone.empty()) {
        // The manifest is rewritten only when some folder was dropped. If that write fails, Tidy
        // ends before removing any version.
        std::erase_if(manifest.leftoverFolders, [&](const std::string& folder) { return gone.count(folder) > 0; });
        Step();
        if (!m_store.WriteManifest(FormatManifest(manifest), error)) return;
    }
    const std::vector<std::string> needed = manifest.KeptHashes();
    for (const std::string& hash : m_store.BlobHashes()) {
        // Any stored version the manifest does not name is removed; failures are ignored.
        if (std::binary_search(needed.begin(), needed.end(), hash)) continue;
        Step();
        RemoveFileDurably(m_store.BlobPath(hash), error);
    }
}

}  // namespace velquor
