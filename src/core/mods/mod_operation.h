#pragma once
// One operation on a data folder and its mod store, all or nothing: it runs
// under the store's lock, first carries out whatever journal an earlier
// operation left, keeps every version it needs in the store before it
// changes anything, writes its journal, and only then changes the data
// folder (see mod_journal.h). A kill at any point leaves the data folder as
// it was or, once the journal is written, as the next operation finishes it.

#include "core/mods/data_folder_placement.h"
#include "core/mods/mod_store.h"

#include <functional>
#include <string>
#include <vector>

namespace velquor {

// What an operation did to one file of the data folder.
struct ModFileOutcome {
    enum class Kind {
        Added,     // the package's file, where there was none
        Replaced,  // the package's file, over a loose copy (kept in the store)
        Same,      // the loose copy there was the package's file already
        Restored,  // what lay below the uninstalled package, put back
        Removed,   // the uninstalled package's file, with nothing below it
        Kept,      // a user's edit, never thrown away: left in place or kept in the store
        Covered,   // a later package's file stays above; only the layers below it changed
    };
    Kind kind = Kind::Added;
    std::string path;        // below the data folder
    std::string nativePath;  // the file in the data folder
    std::string keptAt;      // Kept: where the user's edit is now (nativePath when left in place)
    std::string coveredBy;   // Covered: the package above
};

struct ModOperationResult {
    bool ok = false;
    bool busy = false;  // another process holds the store
    std::string error;
    std::vector<ModFileOutcome> files;
    // An operation an earlier process left unfinished and this one finished
    // first ("install NAME" or "uninstall NAME"); empty when there was none.
    std::string finishedEarlier;
};

// Called right before each change on disk (a file or folder written or
// removed): the place where a test stops the process, or a window counts.
using ModStepHook = std::function<void()>;

class CModOperation {
public:
    // dataFolder: a tree path.
    CModOperation(const std::string& dataFolder, ModStepHook hook);

    // Locks the store (made first when create) and finishes what an earlier
    // operation left. Without create and without a store there is nothing to
    // lock or finish. False, with result.error (and busy), when it cannot.
    bool Begin(bool create, ModOperationResult& result);

    bool HasStore() const { return m_hasStore; }
    CModStore& Store() { return m_store; }
    CDataFolderPlacer& Placer() { return m_placer; }
    const ModManifest& Manifest() const { return m_manifest; }

    // Keeps a version in the store before the journal names it.
    bool Keep(std::string_view bytes, const std::string& hash, std::string& error);
    // Writes the journal, carries it out and tidies the store. Kept
    // outcomes of its steps are added to result.files.
    bool Commit(const ModJournal& journal, ModOperationResult& result);
    // Removes the versions no manifest names (what an operation that
    // stopped before its journal kept) and the empty folders of
    // uninstalled packages. Never with a journal in place.
    void Tidy();

private:
    bool CarryOut(const ModJournal& journal, std::vector<ModFileOutcome>& kept, std::string& error);
    bool CarryOutStep(const JournalStep& step, const std::string& modName, std::vector<ModFileOutcome>& kept,
                      std::string& error);
    void Step() {
        if (m_hook) m_hook();
    }

    std::string m_dataFolder;
    CDataFolderPlacer m_placer;
    CModStore m_store;
    ModStepHook m_hook;
    bool m_hasStore = false;
    ModManifest m_manifest;
};

// Reads a file of the data folder whole (native path); false with a reason
// when it cannot be read or is larger than the store takes.
bool ReadDataFile(const std::string& native, std::string& bytes, std::string& error);

}  // namespace velquor
