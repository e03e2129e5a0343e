// velquor-cli overrides: every archive entry whose loose copy the game reads
// instead, in the order the tree shows them.

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_mods.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "core/gamedata/data_folder_walk.h"
#include "core/gamedata/loose_copies.h"
#include "core/platform/code_page.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"

namespace velquor::cli {
namespace {

// An archive entry with a loose copy: the entry's tree path, the loose file's native path, and
// whether the copy matches the entry's size and CRC.
struct Overridden {
    std::string treePath;
    std::string loosePath;
    bool same = false;
};

// The entries of the data folder's walk that have a loose copy, in its order.
std::vector<Overridden> CollectOverrides(const std::string& folder) {
    std::vector<Overridden> out;
    // Only items of the walk that are archive entries and have a loose counterpart are kept, in
    // the walk's order.
    for (const DataFolderItem& item : WalkDataFolder(folder).items)
        if (item.IsEntry() && !item.counterpartNative.empty())
            out.push_back({item.treePath, item.counterpartNative,
                           CompareLooseCopy(item.counterpartNative, item.size, item.crc) == CopyState::Same});
    return out;
}

}  // namespace

int RunOverrides(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--json"}, {});
    if (!parsed || parsed->words.size() > 1) return Usage();
    // With no word, the default data folder is used; a word is turned into a tree path.
    const std::string folder = parsed->words.empty() ? DataFolderTreePath() : TreePathOfArgument(parsed->words[0]);
    if (!IsFolder(ToNativePath(folder))) return Fail("no data folder at " + ToNativePath(folder));
    // A mod operation cut short is finished first, so the walk sees the folder whole.
    if (!FinishUnfinishedModOperation(folder)) return 1;
    const std::vector<Overridden> found = CollectOverrides(folder);

    std::string out;
    if (parsed->Has("--json")) {
        // Each object sits on its own indented line. Two entries give "[\n  {...},\n  {...}\n]\n",
        // and none gives "[]\n".
        out = "[";
        for (std::size_t i = 0; i < found.size(); ++i) {
            out += i ? ",\n  {" : "\n  {";
            out += "\"treePath\": " + JsonString(CodePageToUtf8(found[i].treePath));
            // The loose path is native text and is escaped as it is, while the tree path first
            // goes through CodePageToUtf8.
            out += ", \"loosePath\": " + JsonString(found[i].loosePath);
            out += ", \"state\": " + JsonString(found[i].same ? "same" : "differs") + "}";
        }
        out += found.empty() ? "]\n" : "\n]\n";
    } else {
        // Plain output gives one tab-separated line per entry: tree path, loose path and "same" or
        // "differs".
        for (const Overridden& entry : found)
            out += CodePageToUtf8(entry.treePath) + '\t' + entry.loosePath + '\t' + (entry.same ? "same" : "differs") +
                   '\n';
    }
    WriteStandardOutput(out);
    return 0;
}

}  // namespace velquor::cli
