// unreadable-archive: an archive of the data folder that cannot be opened;
// the game reads none of its entries.

#include "core/checks/check_list.h"
#include "core/gamedata/data_folder_walk.h"

namespace velquor {

void CheckUnreadableArchive(const CheckInput& input, CProblemOutput& out) {
    for (const UnreadableArchive& archive : input.walk->unreadable) {
        Problem& problem = out.Add("the archive cannot be read: " + archive.reason);
        problem.treePath = archive.treePath;
        problem.place = PlaceBeforeItem(archive.before);
    }
}

}  // namespace velquor
