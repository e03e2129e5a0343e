// velquor-cli overrides: every archive entry whose loose copy the game reads
// instead, in the order the tree shows them.

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_mods.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "core/gamedata/archive_paths.h"
#include "core/gamedata/override_marks.h"
#include "core/platform/code_page.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"

namespace velquor::cli {
namespace {

struct Overridden {
    std::string treePath;
    std::string loosePath;
    bool same = false;
};

// A folder's archives and subfolders in listing order, depth first: the
// tree's order.
void CollectOverrides(const std::string& folder, std::vector<Overridden>& out) {
    static const std::atomic<bool> never{false};
    for (const FolderEntry& entry : ListFolder(ToNativePath(folder))) {
        const std::string path = folder + "\\" + entry.name;
        if (entry.isFolder) {
            CollectOverrides(path, out);
        } else if (IsArchiveName(entry.name)) {
            std::vector<EntryOverride> overrides = FindEntryOverrides(path, never);
            CompareOverrides(overrides, never);
            for (const EntryOverride& found : overrides)
                out.push_back({path + "\\" + found.name, found.loosePath, found.state == CopyState::Same});
        }
    }
}

}  // namespace

int RunOverrides(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--json"}, {});
    if (!parsed || parsed->words.size() > 1) return Usage();
    const std::string folder = parsed->words.empty() ? DataFolderTreePath() : TreePathOfArgument(parsed->words[0]);
    if (!IsFolder(ToNativePath(folder))) return Fail("no data folder at " + ToNativePath(folder));
    if (!FinishUnfinishedModOperation(folder)) return 1;
    std::vector<Overridden> found;
    CollectOverrides(folder, found);

    std::string out;
    if (parsed->Has("--json")) {
        out = "[";
        for (std::size_t i = 0; i < found.size(); ++i) {
            out += i ? ",\n  {" : "\n  {";
            out += "\"treePath\": " + JsonString(CodePageToUtf8(found[i].treePath));
            out += ", \"loosePath\": " + JsonString(found[i].loosePath);
            out += ", \"state\": " + JsonString(found[i].same ? "same" : "differs") + "}";
        }
        out += found.empty() ? "]\n" : "\n]\n";
    } else {
        for (const Overridden& entry : found)
            out += CodePageToUtf8(entry.treePath) + '\t' + entry.loosePath + '\t' + (entry.same ? "same" : "differs") +
                   '\n';
    }
    WriteStandardOutput(out);
    return 0;
}

}  // namespace velquor::cli
