// same-as-original: a loose copy that holds exactly its archive original's
// bytes. It changes nothing, but it hides a later change of the original by
// another mod or a patch: it can go.

#include "core/checks/check_list.h"

namespace velquor {

void CheckSameAsOriginal(const CheckInput& input, CProblemOutput& out) {
    if (input.sameBytes) out.Add("the loose copy holds the same bytes as its original: it changes nothing and can go");
}

}  // namespace velquor
