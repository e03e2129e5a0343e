// velquor-cli diff: how a loose copy differs from its archive original. The
// tree path names either the archive entry or the loose file; two native
// paths compare two files as they are.

#include "cli/cli_commands.h"
#include "cli/cli_originals.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "core/archive/entry_extraction.h"
#include "core/gamedata/archive_paths.h"
#include "core/gamedata/document_diff.h"
#include "core/gamedata/override_marks.h"
#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"
#include "core/platform/scratch_folder.h"
#include "core/text/text_codec.h"

#include <algorithm>

namespace velquor::cli {
namespace {

// The pair a tree path stands for: the archive entry and its loose copy.
struct Counterparts {
    std::string archive;    // tree path
    std::string entry;      // "/" separators, as the archive is asked for it
    std::string looseCopy;  // native
};

bool IsFile(const std::string& nativePath) { return PathExists(nativePath) && !IsFolder(nativePath); }

std::string WithBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Empty error when found.
Counterparts FindCounterparts(const std::string& treePath, std::string& error) {
    Counterparts found;
    if (SplitArchivePath(treePath, found.archive, found.entry)) {
        // The copy the game reads, found as the tree and velquor-cli overrides find it.
        CLooseCopyFinder finder(ToNativePath(std::string(PathFolder(found.archive))));
        found.looseCopy = finder.Find(found.entry);
        if (found.looseCopy.empty()) error = treePath + " has no loose copy";
        return found;
    }
    found.looseCopy = ToNativePath(treePath);
    if (!IsFile(found.looseCopy)) {
        error = "no file at " + found.looseCopy;
        return found;
    }
    const std::optional<OriginalEntry> original = FindOriginalEntry(treePath, DataFolderTreePath());
    if (!original) {
        error = treePath + " overrides no archive entry";
        return found;
    }
    found.archive = original->archive;
    found.entry = original->entry;
    return found;
}

// Prints how the file at changedPath differs from the one at originalPath
// (native paths); the labels head a unified diff of texts. The exit status.
int DiffFiles(const std::string& originalPath, const std::string& changedPath, std::string_view originalLabel,
              std::string_view changedLabel) {
    std::string original, changed, error;
    if (!ReadWholeFile(originalPath, original, error, kMaxTextFileBytes))
        return Fail("cannot read " + originalPath + ": " + error);
    if (!ReadWholeFile(changedPath, changed, error, kMaxTextFileBytes))
        return Fail("cannot read " + changedPath + ": " + error);
    WriteStandardOutput(DiffDocuments(std::move(original), std::move(changed), originalLabel, changedLabel));
    return 0;
}

int DiffTreePath(const std::string& argument) {
    const std::string treePath = TreePathOfArgument(argument);
    std::string error;
    const Counterparts pair = FindCounterparts(treePath, error);
    if (!error.empty()) return Fail(error);
    ScratchFolder scratch;
    if (scratch.Path().empty()) return Fail("cannot make a scratch folder");
    const EntryExtraction original = ExtractEntryByName(pair.archive, pair.entry, scratch.Path());
    if (original.outcome != ExtractionOutcome::Extracted)
        return Fail("cannot read " + pair.archive + "\\" + WithBackslashes(pair.entry));
    return DiffFiles(ToNativePath(original.outputPath), pair.looseCopy, pair.archive + "\\" + original.entryName,
                     pair.looseCopy);
}

}  // namespace

int RunDiff(const Args& args) {
    if (args.size() == 1) return DiffTreePath(args[0]);
    if (args.size() != 2) return Usage();
    return DiffFiles(args[0], args[1], args[0], args[1]);
}

}  // namespace velquor::cli
