#pragma once
// The search of the whole data folder: every text file the data tree can
// reach (the data folder's walk), loose files and the entries of every
// archive alike, in the order the tree lists them. Archive entries are
// inflated into memory one at a time.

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
    // An entry's loose copy, or the entry a loose copy overrides; empty when there is none.
    std::string counterpartTreePath;
    bool gameReads = true;  // the game reads this copy
};

struct SearchPlan {
    std::vector<SearchFile> files;
    std::uint64_t bytes = 0;
    // Archives that cannot be opened, with the reason.
    std::vector<std::pair<std::string, std::string>> unreadable;
};

// The text files (".txt") among the files of the data folder's walk (a tree
// path), in tree order.
SearchPlan PlanDataFolderSearch(const std::string& dataFolder);

// Searches every file of the plan, telling the sink what it finds. False
// when the sink stopped the search.
bool SearchFiles(const SearchPlan& plan, CSearchPattern& pattern, CSearchSink& sink);

// Both: the plan, told to the sink, then its search.
bool SearchDataFolder(const std::string& dataFolder, CSearchPattern& pattern, CSearchSink& sink);

}  // namespace velquor
