#pragma once
// Making a mod package from a data folder: every loose file that differs
// from the archive entry it overrides, or overrides none, at its path below
// "GameDataSets/" as it is written on disk, with CHANGES.txt at the root
// describing each. Loose copies equal to their originals are left out
// unless asked for. The same files always give the same bytes: the entries
// stand in tree order (CHANGES.txt first) with one fixed time.

#include "core/mods/change_report.h"

#include <string>
#include <vector>

namespace velquor {

struct PackedFile {
    using State = ChangedFile::State;
    State state = State::New;
    std::string path;        // below the data folder, "\" separators, as on disk
    std::string nativePath;  // the loose file
    std::string original;    // the archive entry it overrides, below the data folder; empty for a new file
    bool packed = false;     // false for a copy equal to its original, left out
};

struct ModPackage {
    bool ok = false;
    std::string error;
    std::vector<PackedFile> files;  // every loose file, in tree order
    std::string changes;            // the text of CHANGES.txt
    std::string zipBytes;
};

// dataFolder: a tree path. Archives (".mob") and the temporary files of
// interrupted saves are no loose files; a folder reached twice through a
// link is gone through once.
ModPackage MakeModPackage(const std::string& dataFolder, bool includeSame);

}  // namespace velquor
