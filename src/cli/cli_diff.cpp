// velquor-cli diff: how a loose copy differs from its archive original. The
// tree path names either the archive entry or the loose file; two native
// paths compare two files as they are.

#include "archive/entry_extraction.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "gamedata/archive_paths.h"
#include "gamedata/document_diff.h"
#include "gamedata/override_marks.h"
#include "gamedata/save_target.h"
#include "platform/file_reading.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/path_rules.h"
#include "platform/scratch_folder.h"
#include "text/text_codec.h"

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
        const std::optional<std::string> target = SaveTargetPath(treePath);
        if (target) found.looseCopy = ToNativePath(*target);
        if (!target || !IsFile(found.looseCopy)) error = treePath + " has no loose copy";
        return found;
    }
    found.looseCopy = ToNativePath(treePath);
    if (!IsFile(found.looseCopy)) {
        error = "no file at " + found.looseCopy;
        return found;
    }
    const std::size_t slash = treePath.rfind('\\');
    const std::string folder = slash == std::string::npos ? std::string() : treePath.substr(0, slash);
    const std::string name = treePath.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string dataFolder = DataFolderTreePath();
    const bool insideData = CompareIgnoringCase(folder, dataFolder) == 0 ||
                            (folder.size() > dataFolder.size() && folder[dataFolder.size()] == '\\' &&
                             CompareIgnoringCase(folder.substr(0, dataFolder.size()), dataFolder) == 0);
    CArchiveNames names;
    const std::vector<LooseOverride> overrides =
        insideData ? FindLooseOverrides(folder, dataFolder, {name}, names) : std::vector<LooseOverride>{};
    if (overrides.empty()) {
        error = treePath + " overrides no archive entry";
        return found;
    }
    found.archive = overrides.front().archiveTreePath;
    found.entry = overrides.front().entryName;
    std::replace(found.entry.begin(), found.entry.end(), '\\', '/');
    return found;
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

int RunDiff(const Args& args) {
    if (args.size() == 1) return DiffTreePath(args[0]);
    if (args.size() != 2) return Usage();
    return DiffFiles(args[0], args[1], args[0], args[1]);
}

}  // namespace velquor::cli
