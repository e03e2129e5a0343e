// velquor-cli conflicts: the files that several mod packages change, compared
// three ways against their originals in the data folder.

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_originals.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "core/mods/conflict_report.h"
#include "core/mods/mod_sides.h"
#include "core/mods/package_entry_names.h"
#include "core/platform/code_page.h"
#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/scratch_folder.h"
#include "core/text/text_codec.h"

#include <algorithm>

namespace velquor::cli {
namespace {

// The lines for one file that several sides put into the data folder; the
// reason when it cannot be read.
std::string FileConflicts(const std::vector<ModSide>& sides, const SharedFile& file, const std::string& dataFolder,
                          const std::string& scratch, std::string& out) {
    const std::string treePath = dataFolder + "\\" + file.relativePath;
    std::optional<std::string> original;
    if (const std::optional<OriginalEntry> entry = FindOriginalEntry(treePath, dataFolder)) {
        std::string bytes, label, error;
        if (!ReadOriginalEntry(*entry, scratch, bytes, label, error)) return error;
        original = std::move(bytes);
    }
    // A side without the file leaves the original as it is.
    std::vector<std::optional<std::string>> copies(sides.size());
    for (std::size_t s = 0; s < sides.size(); ++s) {
        if (file.localPaths[s].empty()) continue;
        std::string bytes, error;
        const std::string native = ToNativePath(file.localPaths[s]);
        if (!ReadWholeFile(native, bytes, error, kMaxTextFileBytes))
            return "cannot read " + CodePageToUtf8(file.relativePath) + " of " + sides[s].name + ": " + error;
        copies[s] = std::move(bytes);
    }
    // The sides that changed the file, and whether they did so in different ways.
    std::vector<std::size_t> changers;
    for (std::size_t s = 0; s < copies.size(); ++s)
        if (copies[s] && copies[s] != original) changers.push_back(s);
    const bool differ = std::any_of(changers.begin(), changers.end(),
                                    [&](std::size_t s) { return copies[s] != copies[changers.front()]; });
    if (!differ) return {};

    const std::string path = ReportField(CodePageToUtf8(treePath));
    const CThreeWayComparison comparison(std::move(original), std::move(copies));
    if (comparison.ByCells()) {
        out += FormatConflicts(comparison, path);
        return {};
    }
    out += "file\t" + path;
    for (std::size_t s : changers) out += "\t" + ReportField(sides[s].name);
    out += "\n";
    return {};
}

}  // namespace

int RunConflicts(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {}, {});
    if (!parsed || parsed->words.empty()) return Usage();
    std::vector<std::string> packages = parsed->words;
    // The last word is the data folder when it names one.
    std::string dataFolder = DataFolderTreePath();
    if (packages.size() >= 2 && IsFolder(ToNativePath(TreePathOfArgument(packages.back())))) {
        dataFolder = TreePathOfArgument(packages.back());
        packages.pop_back();
    }
    if (!IsFolder(ToNativePath(dataFolder))) return Fail("no data folder at " + ToNativePath(dataFolder));

    ScratchFolder scratch;
    if (scratch.Path().empty()) return Fail("cannot make a scratch folder");
    std::vector<ModSide> sides;
    for (std::size_t i = 0; i < packages.size(); ++i) {
        ModSide side;
        side.name = ModNameOfPackage(packages[i]);
        std::string reason;
        if (!ExtractPackageFiles(packages[i], scratch.Path() + "\\" + std::to_string(i + 1), side.files, reason))
            return Fail(reason);
        sides.push_back(std::move(side));
    }
    std::string out;
    const std::string originals = scratch.Path() + "\\originals";
    for (const SharedFile& file : FilesOfSeveralSides(sides))
        if (const std::string error = FileConflicts(sides, file, dataFolder, originals, out); !error.empty())
            return Fail(error);
    WriteStandardOutput(out);
    return 0;
}

}  // namespace velquor::cli
