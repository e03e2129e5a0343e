// velquor-cli package, install-mod, uninstall-mod and mods: mod packages made
// from a data folder's loose files, and installed into one in layers that an
// uninstall takes out again.

#include "cli/cli_mods.h"

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "core/mods/mod_install.h"
#include "core/mods/mod_package.h"
#include "core/mods/mod_uninstall.h"
#include "core/platform/code_page.h"
#include "core/platform/native_path.h"
#include "core/platform/safe_save.h"

#include <cstdlib>
#include <iostream>

namespace velquor::cli {
namespace {

// A test stops the process right before the change on disk numbered by this
// variable (from 1), as a kill or a power cut would, to see that the next
// command finds the data folder whole.
constexpr const char* kExitAtStepVariable = "VELQUOR_TEST_EXIT_AT_STEP";
constexpr int kExitAtStepStatus = 86;

ModStepHook StepHook() {
    const char* value = std::getenv(kExitAtStepVariable);
    if (!value || !*value) return {};
    const long stop = std::strtol(value, nullptr, 10);
    return [stop, count = 0L]() mutable {
        if (++count == stop) std::_Exit(kExitAtStepStatus);
    };
}

std::string DataFolderOf(const ParsedArgs& parsed, std::size_t word) {
    return parsed.words.size() > word ? TreePathOfArgument(parsed.words[word]) : DataFolderTreePath();
}

// Says which operation cut short earlier was finished first; scripts read
// standard output only.
void NoteFinished(const ModOperationResult& result) {
    if (!result.finishedEarlier.empty())
        std::cerr << "velquor-cli: first finished the " << result.finishedEarlier << " that was cut short\n";
}

const char* WordOf(ModFileOutcome::Kind kind) {
    switch (kind) {
    case ModFileOutcome::Kind::Added: return "added";
    case ModFileOutcome::Kind::Replaced: return "replaced";
    case ModFileOutcome::Kind::Same: return "same";
    case ModFileOutcome::Kind::Restored: return "restored";
    case ModFileOutcome::Kind::Removed: return "removed";
    case ModFileOutcome::Kind::Kept: return "kept";
    case ModFileOutcome::Kind::Covered: return "covered";
    }
    return "";
}

// One line per file: the word, the native path, and where a kept edit is or
// which package covers the file.
int PrintOutcomes(const ModOperationResult& result, std::size_t from) {
    NoteFinished(result);
    if (!result.ok) return Fail(result.error);
    std::string out;
    for (std::size_t i = from; i < result.files.size(); ++i) {
        const ModFileOutcome& file = result.files[i];
        out += std::string(WordOf(file.kind)) + '\t' + CodePageToUtf8(file.nativePath);
        if (file.kind == ModFileOutcome::Kind::Kept) out += '\t' + CodePageToUtf8(file.keptAt);
        if (file.kind == ModFileOutcome::Kind::Covered) out += '\t' + CodePageToUtf8(file.coveredBy);
        out += '\n';
    }
    WriteStandardOutput(out);
    return 0;
}

}  // namespace

bool FinishUnfinishedModOperation(const std::string& dataFolder, ModManifest* installed) {
    ModManifest manifest;
    const ModOperationResult finished = ReadInstalledMods(dataFolder, installed ? *installed : manifest);
    NoteFinished(finished);
    if (finished.ok) return true;
    Fail(finished.error);
    return false;
}

int RunPackage(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--include-same"}, {});
    if (!parsed || parsed->words.empty() || parsed->words.size() > 2) return Usage();
    const std::string dataFolder = DataFolderOf(*parsed, 1);
    if (!FinishUnfinishedModOperation(dataFolder)) return 1;
    const ModPackage package = MakeModPackage(dataFolder, parsed->Has("--include-same"));
    if (!package.ok) return Fail(package.error);
    // Through a file beside it, so that a failed write leaves an older package whole.
    std::string error;
    if (!SaveFileReplacing(parsed->words[0], package.zipBytes, error))
        return Fail("cannot write " + parsed->words[0] + ": " + error);
    std::string out, leftOut;
    for (const PackedFile& file : package.files) {
        if (file.packed) out += CodePageToUtf8(file.nativePath) + '\n';
        else leftOut += "left out\t" + CodePageToUtf8(file.nativePath) + '\n';
    }
    WriteStandardOutput(out + leftOut);
    return 0;
}

int RunInstallMod(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {}, {});
    if (!parsed || parsed->words.empty() || parsed->words.size() > 2) return Usage();
    return PrintOutcomes(InstallModPackage(parsed->words[0], DataFolderOf(*parsed, 1), StepHook()), 0);
}

int RunUninstallMod(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {}, {});
    if (!parsed || parsed->words.empty() || parsed->words.size() > 2) return Usage();
    return PrintOutcomes(UninstallMod(parsed->words[0], DataFolderOf(*parsed, 1), StepHook()), 0);
}

int RunMods(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--files"}, {});
    if (!parsed || parsed->words.size() > 1) return Usage();
    const std::string dataFolder = DataFolderOf(*parsed, 0);
    ModManifest manifest;
    const ModOperationResult result = ReadInstalledMods(dataFolder, manifest);
    NoteFinished(result);
    if (!result.ok) return Fail(result.error);
    std::string out;
    for (const InstalledMod& mod : manifest.mods) {
        out += CodePageToUtf8(mod.name) + '\t' + std::to_string(mod.files.size()) + '\n';
        if (!parsed->Has("--files")) continue;
        for (const ModFileLayer& file : mod.files)
            out += '\t' + CodePageToUtf8(ToNativePath(dataFolder + "\\" + file.path)) + '\n';
    }
    WriteStandardOutput(out);
    return 0;
}

}  // namespace velquor::cli
