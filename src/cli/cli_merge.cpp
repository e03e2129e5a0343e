// velquor-cli merge: changed copies of a file merged with its original, and
// the record of what the merge was made from beside the file written.

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_originals.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "core/gamedata/archive_paths.h"
#include "core/mods/conflict_report.h"
#include "core/mods/content_hash.h"
#include "core/mods/document_merge.h"
#include "core/mods/merge_record.h"
#include "core/platform/code_page.h"
#include "core/platform/file_reading.h"
#include "core/platform/native_text.h"
#include "core/platform/safe_save.h"
#include "core/platform/scratch_folder.h"
#include "core/text/text_codec.h"

#include <filesystem>
#include <system_error>

namespace velquor::cli {
namespace {

// Gives the record and the messages an absolute, normalised path whatever folder the command ran
// in; when std::filesystem::absolute gives an empty path, the path is kept as given.
std::string Absolute(const std::string& nativePath) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(nativePath, ignored);
    return absolute.empty() ? nativePath : NativePathText(absolute.lexically_normal());
}

// The copy preferred, from 0; false when N is not a copy's number.
bool ParsePreferred(const std::string& text, std::size_t copies, std::optional<std::size_t>& preferred) {
    // Six digits at most, so std::stoul can neither throw nor overflow. With three copies, "2"
    // sets preferred to 1, while "0", "4" or "+1" return false.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const std::size_t number = std::stoul(text);
    if (number < 1 || number > copies) return false;
    preferred = number - 1;
    return true;
}

}  // namespace

int RunMerge(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {}, {"--write", "--prefer"});
    // The first word is the file's path and the rest are its copies, so at least one copy is
    // needed, and --write is required.
    if (!parsed || parsed->words.size() < 2 || !parsed->Value("--write")) return Usage();
    const std::vector<std::string> copyPaths(parsed->words.begin() + 1, parsed->words.end());
    MergeChoices choices;
    if (const std::string* prefer = parsed->Value("--prefer"))
        if (!ParsePreferred(*prefer, copyPaths.size(), choices.preferredSide)) return Usage();
    const std::string out = Absolute(*parsed->Value("--write"));

    // The original is the archive entry the path runs into or the one its loose file overrides.
    // Without either, the merge runs with no original, but a path leading into an archive that
    // yields no entry is an error.
    const std::string treePath = TreePathOfArgument(parsed->words[0]);
    std::optional<std::string> original;
    if (const std::optional<OriginalEntry> entry = FindOriginalEntry(treePath, DataFolderTreePath())) {
        // The entry is extracted into a scratch folder that lives only for this block; its bytes
        // are kept once read.
        ScratchFolder scratch;
        if (scratch.Path().empty()) return Fail("cannot make a scratch folder");
        std::string bytes, label, error;
        if (!ReadOriginalEntry(*entry, scratch.Path(), bytes, label, error)) return Fail(error);
        original = std::move(bytes);
    } else if (LeadsIntoArchive(treePath)) {
        return Fail("cannot read " + treePath);
    }
    MergeRecord record;
    // With no original, the record gets an empty hash beside the tree path.
    record.original = {original ? ContentHash(*original) : std::string(), CodePageToUtf8(treePath)};
    std::vector<std::optional<std::string>> copies;
    for (const std::string& path : copyPaths) {
        std::string bytes, error;
        // Each copy is read whole, up to the text file limit, and any failure stops before
        // anything is written.
        if (!ReadWholeFile(path, bytes, error, kMaxTextFileBytes)) return Fail("cannot read " + path + ": " + error);
        record.copies.push_back({ContentHash(bytes), Absolute(path)});
        copies.push_back(std::move(bytes));
    }

    // The original and the copies are moved into the comparison and not used again here; the
    // comparison is kept for the conflict report below.
    const CThreeWayComparison comparison(std::move(original), std::move(copies));
    const DocumentMerge merged = MergeCopies(comparison, choices);
    if (!merged.failure.empty()) return Fail("cannot merge " + CodePageToUtf8(treePath) + ": " + merged.failure);
    std::string error;
    if (!SaveFileReplacing(out, merged.bytes, error)) return Fail("cannot write " + out + ": " + error);
    // The record lands after the file: a merge cut short between the two
    // leaves a record whose merged hash no longer matches, which tells.
    record.merged = {ContentHash(merged.bytes), out};
    // The copy preferred, if any, is stored from 0, as ParsePreferred left it.
    record.preferred = choices.preferredSide;
    const std::string recordPath = MergeRecordPathBeside(out);
    if (!SaveFileReplacing(recordPath, FormatMergeRecord(record), error))
        return Fail("cannot write " + recordPath + ": " + error);
    // Standard output lists the settled conflicts, then one "record" line giving where the record
    // was saved.
    WriteStandardOutput(FormatSettledConflicts(comparison, merged.settled, ReportField(CodePageToUtf8(treePath))) +
                        "record\t" + recordPath + "\n");
    return 0;
}

}  // namespace velquor::cli
