// velquor-cli check: every problem the checks find in the copies the game
// reads, one line each in tree order.

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "core/checks/check_list.h"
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
    // Only tab, carriage return and line feed are replaced; other control characters pass through
    // unchanged.
    std::replace_if(
        utf8.begin(), utf8.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return utf8;
}

// The sink handed to the check's Run keeps every problem in the order found, so they can all be
// sorted before anything is printed.
class CCollectedProblems : public CCheckSink {
public:
    void Found(Problem problem) override { problems.push_back(std::move(problem)); }
    std::vector<Problem> problems;
};

// There are eight tab-separated fields: severity, code, tree path, line, table, row, column and
// message. The tree path is converted from the code page, while table, row and column are
// converted from UTF-16. The inherited mark is added after Field has cleaned the message, so it
// ends the message field.
std::string Line(const Problem& problem) {
    // Problems the game as shipped has too are printed only with --all, and
    // marked so in the message.
    return std::string(SeverityName(problem.severity)) + '\t' + problem.code + '\t' +
           Field(CodePageToUtf8(problem.treePath)) + '\t' + std::to_string(problem.line) + '\t' +
           Field(Utf16ToUtf8(problem.table)) + '\t' + Field(Utf16ToUtf8(problem.row)) + '\t' +
           Field(Utf16ToUtf8(problem.column)) + '\t' + Field(problem.message) +
           (problem.inherited ? " [inherited]" : "") + '\n';
}

// This carries the same data as Line, but the strings are quoted by JsonString instead of cleaned
// by Field, and inherited is a boolean rather than a suffix.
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

std::string_view CheckHelp() {
    // The text is built once, on the first call, because the code list comes from AllChecks at run
    // time. The static string keeps the returned view valid for as long as the command table holds
    // it.
    static const std::string help = [] {
        std::string text =
            "Checks every copy the game reads below DATAFOLDER (default: the install folder's GameDataSets): the "
            "archive entries, and the loose files that stand in for them or override nothing. Prints one line per "
            "problem, in the order the tree lists the files, fields separated by tabs: the severity (error, warning "
            "or info), the code, the file's tree path, the line (from 1, as a text editor counts them; 0 for the "
            "whole file), the table, the row heading and the column heading (empty where they do not apply), and "
            "the message. The codes, with the usual severity:\n";
        // Each check gets one line: its code, a tab, its usual severity, then what it finds.
        for (const CheckDefinition& check : AllChecks())
            text += std::string(check.code) + '\t' + SeverityName(check.severity) + ": " + check.finds + '\n';
        text +=
            "Values are checked against what the archive's original shows of their column: names or ids all "
            "unique there, only numbers, or only row headings of one other table (a reference, whose values are "
            "then looked up among that table's row headings in the copy the game reads). A problem the archive's "
            "original has too (the same code, table, row heading and column heading, each the n-th of its name) is "
            "left out unless --all is given; its message then ends in \"[inherited]\". --json: an array of "
            "objects with severity, code, treePath, line, table, row, column, message and inherited. The exit "
            "status is 1, after the problems, when an error was printed.";
        return text;
    }();
    return help;
}

int RunCheck(const Args& args) {
    // check accepts --json and --all, plus at most one word, the data folder; anything more prints
    // the usage.
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--json", "--all"}, {});
    if (!parsed || parsed->words.size() > 1) return Usage();
    // With no word, the install folder's data folder is used; a given word becomes a tree path
    // through TreePathOfArgument.
    const std::string folder = parsed->words.empty() ? DataFolderTreePath() : TreePathOfArgument(parsed->words[0]);
    // The folder is tested in native form, and the failure message names that native path.
    if (!IsFolder(ToNativePath(folder))) return Fail("no data folder at " + ToNativePath(folder));

    CDataFolderCheck check(folder, CheckOptions{parsed->Has("--all")});
    CCollectedProblems found;
    check.Run(found);
    // stable_sort keeps the found order among problems ComesBefore ranks equal, so the same data
    // gives the same output on every run.
    std::stable_sort(found.problems.begin(), found.problems.end(), ComesBefore);

    std::string out;
    if (parsed->Has("--json")) {
        out = "[";
        // The first object gets no leading comma, and an empty list prints as "[]".
        for (std::size_t i = 0; i < found.problems.size(); ++i)
            out += (i ? ",\n  " : "\n  ") + JsonObject(found.problems[i]);
        out += found.problems.empty() ? "]\n" : "\n]\n";
    } else {
        for (const Problem& problem : found.problems) out += Line(problem);
    }
    WriteStandardOutput(out);
    // Only problems of severity Error make the status 1; warnings and info leave it 0. The status
    // is returned only after all output has been written.
    const bool error = std::any_of(found.problems.begin(), found.problems.end(),
                                   [](const Problem& problem) { return problem.severity == Severity::Error; });
    return error ? 1 : 0;
}

}  // namespace velquor::cli
