#pragma once
// The search of the whole data folder: every text file the data tree can
// reach, loose files and the entries of every archive alike, in the order the
// tree lists them. Archive entries are extracted one at a time into a folder
// of the search's own and removed again once read.

#include "core/search/search_hit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velquor {

class CArchiveIndex;
class CSearchPattern;

// One text file to search.
struct SearchFile {
    std::string treePath;
    std::string nativePath;        // a loose file's; empty for an archive entry
    std::string archivePath;       // the archive's tree path; empty for a loose file
    std::string entryName;         // as the archive lists it ("\" separators)
    std::int64_t entryIndex = -1;  // its place in the archive's order
    std::uint64_t size = 0;        // bytes, as the archive or the folder tells
    // The archive's index as the plan read it, so the search reads no directory again.
    std::shared_ptr<const CArchiveIndex> archiveIndex;
};

struct SearchPlan {
    std::vector<SearchFile> files;
    std::uint64_t bytes = 0;
    // Archives that cannot be opened, with the reason.
    std::vector<std::pair<std::string, std::string>> unreadable;
};

// The text files below the data folder (a tree path), in tree order: a
// folder's names in the order the folder lists them; folders (names without
// an extension) and archives (".mob") opened where they stand, an archive's
// entries in archive order. A folder reached twice (through a link) is gone
// through once.
SearchPlan PlanDataFolderSearch(const std::string& dataFolder);

// Searches every file of the plan, telling the sink what it finds; archive
// entries are extracted into scratchFolder (tree-path form, made when
// missing), one at a time. False when the sink stopped the search.
bool SearchFiles(const SearchPlan& plan, const std::string& scratchFolder, CSearchPattern& pattern, CSearchSink& sink);

// Both: the plan, told to the sink, then its search.
bool SearchDataFolder(const std::string& dataFolder, const std::string& scratchFolder, CSearchPattern& pattern,
                      CSearchSink& sink);

}  // namespace velquor
