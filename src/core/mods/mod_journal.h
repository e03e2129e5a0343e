#pragma once
// The journal of one operation on a data folder and its mod store: every
// change the operation makes to the data folder, and the manifest as it is
// once they are made. The journal is written (whole, replacing nothing)
// before the first of those changes and removed after the last; a journal
// found at any other time belongs to an operation that was cut short, and is
// carried out again from the start. Each step, done again, does what is left
// of it, so an operation cut short any number of times ends as if it had run
// through once.
//
// As text (one record per line, fields separated by tabs):
//
//   velquor mod journal 1
//   operation install|uninstall|merge <mod name>
//   write <path below the data folder> <hash of what goes there> <where to keep what is there, or ->
//   remove <path below the data folder>
//   manifest
//   <the manifest's text, to the end>

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

struct JournalStep {
    enum class Kind { Write, Remove };
    Kind kind = Kind::Write;
    std::string path;  // below the data folder, "\" separators
    std::string hash;  // Write: the store's copy that goes there
    // Write: below the store's folder of kept files, where a file found there
    // that the store holds no copy of (a user's edit) is kept before it is
    // replaced; empty for a place made up then.
    std::string keepAs;
};

struct ModJournal {
    std::string operation;  // "install", "uninstall" or "merge"
    std::string modName;
    std::vector<JournalStep> steps;
    std::string manifestText;
};

std::string FormatJournal(const ModJournal& journal);

// False, with a reason, for anything but a journal this program wrote whose
// manifest reads as one.
bool ParseJournal(std::string_view text, ModJournal& journal, std::string& error);

}  // namespace velquor
