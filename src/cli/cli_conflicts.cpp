// velquor-cli conflicts: the files that several mods change, the installed
// ones and the packages named, compared three ways against their originals in
// the data folder.

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_mods.h"
#include "cli/cli_originals.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "core/mods/conflict_report.h"
#include "core/mods/mod_manifest.h"
#include "core/mods/mod_sides.h"
#include "core/mods/mod_store.h"
#include "core/mods/package_entry_names.h"
#include "core/mods/package_files.h"
#include "core/platform/code_page.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/scratch_folder.h"

#include <iostream>

namespace velquor::cli {
namespace {

// The lines for one file that several sides put into the data folder; the
// reason when it cannot be read. An installed mod's copy the store has lost
// is no reason to stop: the file is reported as one that cannot be compared,
// and why on standard error.
std::string FileConflicts(const std::vector<ModSide>& sides, const SharedFile& file, const std::string& dataFolder,
                          const CModStore& store, const std::string& scratch, std::string& out) {
    const std::string treePath = dataFolder + "\\" + file.relativePath;
    std::optional<std::string> original;
    if (const std::optional<OriginalEntry> entry = FindOriginalEntry(treePath, dataFolder)) {
        std::string bytes, label, error;
        if (!ReadOriginalEntry(*entry, scratch, bytes, label, error)) return error;
        original = std::move(bytes);
    }
    // A side without the file leaves the original as it is.
    std::vector<std::optional<std::string>> copies(sides.size());
    std::vector<bool> lost(sides.size());
    std::vector<std::string> names;
    for (std::size_t s = 0; s < sides.size(); ++s) {
        names.push_back(sides[s].name);
        if (!file.copies[s]) continue;
        std::string bytes, error;
        const std::string which = CodePageToUtf8(file.relativePath) + " of " + sides[s].name;
        if (ReadSideCopy(*file.copies[s], store, bytes, error)) copies[s] = std::move(bytes);
        else if (file.copies[s]->storedHash.empty()) return "cannot read " + which + ": " + error;
        else {
            std::cerr << "velquor-cli: the mod store has no sound copy of " << which << ": " << error << '\n';
            lost[s] = true;
        }
    }
    out +=
        FormatFileConflicts(std::move(original), std::move(copies), lost, names, ReportField(CodePageToUtf8(treePath)));
    return {};
}

}  // namespace

int RunConflicts(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {}, {});
    if (!parsed || parsed->words.empty()) return Usage();
    std::vector<std::string> packages = parsed->words;
    // The last word is the data folder when it names one: packages are files.
    std::string dataFolder = DataFolderTreePath();
    if (IsFolder(ToNativePath(TreePathOfArgument(packages.back())))) {
        dataFolder = TreePathOfArgument(packages.back());
        packages.pop_back();
    }
    if (!IsFolder(ToNativePath(dataFolder))) return Fail("no data folder at " + ToNativePath(dataFolder));
    ModManifest installed;
    if (!FinishUnfinishedModOperation(dataFolder, &installed)) return 1;
    const CModStore store(ToNativePath(dataFolder));

    ScratchFolder scratch;
    if (scratch.Path().empty()) return Fail("cannot make a scratch folder");
    // The installed mods first, as they lie in the folder, then the packages as given.
    std::vector<ModSide> sides = InstalledModSides(installed, store);
    for (std::size_t i = 0; i < packages.size(); ++i) {
        ModSide side;
        side.name = ModNameOfPackage(packages[i]);
        std::vector<PackageFile> files;
        std::string reason;
        if (!ExtractPackageFiles(packages[i], scratch.Path() + "\\" + std::to_string(i + 1), files, reason))
            return Fail(reason);
        for (PackageFile& file : files)
            side.files.push_back({std::move(file.relativePath), std::move(file.localPath), {}});
        sides.push_back(std::move(side));
    }
    std::string out;
    const std::string originals = scratch.Path() + "\\originals";
    for (const SharedFile& file : FilesOfSeveralSides(sides))
        if (const std::string error = FileConflicts(sides, file, dataFolder, store, originals, out); !error.empty())
            return Fail(error);
    WriteStandardOutput(out);
    return 0;
}

}  // namespace velquor::cli
