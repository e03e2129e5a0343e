/*
 * Decides whether a save may overwrite its target, by comparing the file there with the text the
 * shown document came from.
 */
#include "core/gamedata/save_decision.h"

#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"

#include <memory>

namespace velquor {

TargetState StateOfTarget(const std::string& nativeTarget, std::string_view shownFrom) {
    if (!PathExists(nativeTarget)) return TargetState::Missing;
    CReadOnlyFile file;
    // A different size settles it without reading any content.
    if (!file.Open(nativeTarget) || file.Size() != shownFrom.size()) return TargetState::Other;
    // Compared a piece at a time, so a large file is never held twice.
    constexpr std::size_t kPiece = 1 << 20;
    std::unique_ptr<char[]> piece(new char[kPiece]);
    for (std::size_t offset = 0; offset < shownFrom.size();) {
        const std::size_t count = std::min(kPiece, shownFrom.size() - offset);
        // A short read counts as Other, like a file that cannot be read.
        if (file.ReadAt(offset, piece.get(), count) != count) return TargetState::Other;
        if (shownFrom.compare(offset, count, std::string_view(piece.get(), count)) != 0) return TargetState::Other;
        offset += count;
    }
    return TargetState::AsShown;
}

SaveDecision DecideSave(TargetState target, bool edited) {
    // No asking is needed when nothing is there or the file still holds what was shown.
    if (target != TargetState::Other) return SaveDecision::Write;
    return edited ? SaveDecision::AskFirst : SaveDecision::NothingToWrite;
}

}  // namespace velquor
