// overrides-nothing: a loose file with no archive entry of its path, so it
// replaces nothing the game ships. When an archive holds a file of that name
// elsewhere, the file was most likely meant to replace it (a warning that
// names where the loose copy would have to lie).

#include "core/checks/check_list.h"
#include "core/gamedata/archive_paths.h"
#include "core/gamedata/data_folder_walk.h"
#include "core/gamedata/loose_copies.h"
#include "core/platform/path_rules.h"

#include <unordered_map>

namespace velquor {
namespace {

std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Where a loose copy of the entry lies: beside its archive, at the entry's path.
std::string LooseCopyPath(const DataFolderItem& entry) {
    return std::string(PathFolder(entry.archiveTreePath)) + "\\" + entry.entryName;
}

std::size_t CommonFolders(std::string_view a, std::string_view b) {
    std::size_t common = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        if (a[i] == '\\') ++common;
    return common;
}

}  // namespace

void CheckOverridesNothing(const CheckInput& input, CProblemOutput& out) {
    const std::vector<DataFolderItem>& items = input.walk->items;
    // The entries of each file name, without regard to case, in tree order.
    std::unordered_map<std::string, std::vector<std::size_t>> entriesOfName;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].IsEntry()) entriesOfName[FoldedName(FileName(items[i].entryName))].push_back(i);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DataFolderItem& item = items[i];
        if (!item.IsLoose() || !item.counterpartTreePath.empty() || !item.gameReads) continue;
        // The entry whose loose copy would lie nearest to this file.
        const DataFolderItem* likely = nullptr;
        std::size_t likelyCommon = 0;
        const auto named = entriesOfName.find(FoldedName(FileName(item.treePath)));
        if (named != entriesOfName.end()) {
            for (const std::size_t e : named->second) {
                const std::size_t common =
                    CommonFolders(FoldedName(LooseCopyPath(items[e])), FoldedName(item.treePath));
                if (!likely || common > likelyCommon) {
                    likely = &items[e];
                    likelyCommon = common;
                }
            }
        }
        Problem* problem = nullptr;
        if (likely) {
            problem = &out.Add("no archive entry has this path; did you mean " +
                               ShownPath(LooseCopyPath(*likely), *input.dataFolder) + "? (" +
                               ShownPath(likely->treePath, *input.dataFolder) + " is there)");
            problem->severity = Severity::Warning;
        } else {
            problem = &out.Add("no archive entry has this path: the game reads it only where something names it");
        }
        problem->treePath = item.treePath;
        problem->place = PlaceOfItem(i);
    }
}

}  // namespace velquor
