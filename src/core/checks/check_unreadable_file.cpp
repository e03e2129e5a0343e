// unreadable-file: a document the game reads that cannot be read.

#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"

namespace velquor {

void CheckUnreadableFile(const CheckInput& input, CProblemOutput& out) {
    if (!input.document->ReadError().empty()) out.Add("the file cannot be read: " + input.document->ReadError());
}

}  // namespace velquor
