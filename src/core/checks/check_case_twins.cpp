// case-twins: a loose file the game does not read because another one, whose
// path differs from it only in letter case, stands in its place (the game
// finds files as Windows does, without regard to case).

#include "core/checks/check_list.h"
#include "core/gamedata/data_folder_walk.h"
#include "core/gamedata/loose_copies.h"

#include <unordered_map>

namespace velquor {

void CheckCaseTwins(const CheckInput& input, CProblemOutput& out) {
    const std::vector<DataFolderItem>& items = input.walk->items;
    // The loose file of each path, without regard to case, that the game reads.
    std::unordered_map<std::string, std::size_t> read;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].IsLoose() && items[i].gameReads) read.emplace(FoldedName(items[i].treePath), i);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DataFolderItem& item = items[i];
        if (!item.IsLoose() || item.gameReads) continue;
        const auto twin = read.find(FoldedName(item.treePath));
        std::string message;
        if (twin != read.end()) {
            message = "the path differs only in letter case from " +
                      ShownPath(items[twin->second].treePath, *input.dataFolder) + ", which the game reads instead";
        } else if (item.counterpart != DataFolderItem::kNone && !items[item.counterpart].counterpartTreePath.empty()) {
            message = "the game reads " + ShownPath(items[item.counterpart].counterpartTreePath, *input.dataFolder) +
                      " instead: its path differs from this one only in letter case";
        } else {
            message =
                "the game does not read this file: it looks for it in a folder whose name differs only in letter case";
        }
        Problem& problem = out.Add(std::move(message));
        problem.treePath = item.treePath;
        problem.place = PlaceOfItem(i);
    }
}

}  // namespace velquor
