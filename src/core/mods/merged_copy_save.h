#pragma once
// Saving a merged copy of a file that several installed mods change. The
// merged bytes go into the data folder as a layer of their own on top of the
// path's layers, named after the file ("merged <file name>"), so the mod store
// keeps what the file held before (the top mod's copy, or a user's edit of
// it) as an install keeps what it replaces, and uninstalling that layer puts
// it back. The record of what the merge was made from is kept in the store
// under the layer's name; it also tells the layer from a package's.
//
// It is one operation on the store (see mod_operation.h): a kill at any point
// leaves the file as it was or, once the journal is written, as the next
// operation on the folder finishes it; what the file held is in the store
// before the file is touched.

#include "core/mods/merge_record.h"
#include "core/mods/mod_operation.h"

#include <string>

namespace velquor {

struct MergedCopySave {
    ModOperationResult result;  // one outcome, Added or Replaced, when it worked
    std::string layer;          // the layer's name
};

// dataFolder: a tree path; relativePath: below it, "\" separators, in any
// letter case; record: the sources (the merged file's entry is filled in).
MergedCopySave SaveMergedCopy(const std::string& dataFolder, const std::string& relativePath, const std::string& bytes,
                              MergeRecord record, const ModStepHook& hook = {});

}  // namespace velquor
