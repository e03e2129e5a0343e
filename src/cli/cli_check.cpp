// velquor-cli check: every problem the checks find in the copies the game
// reads, one line each in tree order.

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "core/checks/data_folder_check.h"
#include "core/platform/code_page.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/text/text_codec.h"

#include <algorithm>

namespace velquor::cli {
namespace {

// A field of a problem line: tabs and line ends, which would break the line
// into fields or lines, become spaces.
std::string Field(std::string utf8) {
    std::replace_if(
        utf8.begin(), utf8.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return utf8;
}

class CCollectedProblems : public CCheckSink {
public:
    void Found(Problem problem) override { problems.push_back(std::move(problem)); }
    std::vector<Problem> problems;
};

std::string Line(const Problem& problem) {
    // Problems the game as shipped has too are printed only with --all, and
    // marked so in the message.
    return std::string(SeverityName(problem.severity)) + '\t' + problem.code + '\t' +
           Field(CodePageToUtf8(problem.treePath)) + '\t' + std::to_string(problem.line) + '\t' +
           Field(Utf16ToUtf8(problem.table)) + '\t' + Field(Utf16ToUtf8(problem.row)) + '\t' +
           Field(Utf16ToUtf8(problem.column)) + '\t' + Field(problem.message) +
           (problem.inherited ? " [inherited]" : "") + '\n';
}

std::string JsonObject(const Problem& problem) {
    return std::string("{\"severity\": ") + JsonString(SeverityName(problem.severity)) +
           ", \"code\": " + JsonString(problem.code) +
           ", \"treePath\": " + JsonString(CodePageToUtf8(problem.treePath)) +
           ", \"line\": " + std::to_string(problem.line) + ", \"table\": " + JsonString(Utf16ToUtf8(problem.table)) +
           ", \"row\": " + JsonString(Utf16ToUtf8(problem.row)) +
           ", \"column\": " + JsonString(Utf16ToUtf8(problem.column)) +
           ", \"message\": " + JsonString(problem.message) +
           ", \"inherited\": " + (problem.inherited ? "true" : "false") + "}";
}

}  // namespace

int RunCheck(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--json", "--all"}, {});
    if (!parsed || parsed->words.size() > 1) return Usage();
    const std::string folder = parsed->words.empty() ? DataFolderTreePath() : TreePathOfArgument(parsed->words[0]);
    if (!IsFolder(ToNativePath(folder))) return Fail("no data folder at " + ToNativePath(folder));

    CDataFolderCheck check(folder, CheckOptions{parsed->Has("--all")});
    CCollectedProblems found;
    check.Run(found);
    std::stable_sort(found.problems.begin(), found.problems.end(), ComesBefore);

    std::string out;
    if (parsed->Has("--json")) {
        out = "[";
        for (std::size_t i = 0; i < found.problems.size(); ++i)
            out += (i ? ",\n  " : "\n  ") + JsonObject(found.problems[i]);
        out += found.problems.empty() ? "]\n" : "\n]\n";
    } else {
        for (const Problem& problem : found.problems) out += Line(problem);
    }
    WriteStandardOutput(out);
    const bool error = std::any_of(found.problems.begin(), found.problems.end(),
                                   [](const Problem& problem) { return problem.severity == Severity::Error; });
    return error ? 1 : 0;
}

}  // namespace velquor::cli
