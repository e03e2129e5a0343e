#pragma once
// Whether a save may replace the file at its target. A loose file holds a
// mod's work, and it is what the game reads: it is never replaced with
// content Velquor did not show without the user's word.

#include <string>
#include <string_view>

namespace velquor {

enum class TargetState {
    Missing,  // no file there yet
    AsShown,  // the file holds what the shown document was read from (or last saved as)
    Other,    // it holds something else, or it cannot be read
};

// Reads the file at the save target (a native path) and compares it with
// what the shown document was read from.
TargetState StateOfTarget(const std::string& nativeTarget, std::string_view shownFrom);

enum class SaveDecision {
    Write,           // nothing there, or what is there is what the document was read from
    AskFirst,        // something else is there: overwrite only when the user says so
    NothingToWrite,  // something else is there and the document has no edits of its own
};

SaveDecision DecideSave(TargetState target, bool edited);

}  // namespace velquor
