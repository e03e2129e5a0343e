// The usage text, --help and the manual page's command list, each made from
// the rows of the command table.

#include "cli/cli_help.h"

#include "cli/cli_commands.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <set>
#include <vector>

namespace velquor::cli {
namespace {

constexpr std::size_t kHelpWidth = 80;
// The usage text's summaries begin in this column.
constexpr std::size_t kSummaryColumn = 40;
constexpr std::size_t kHelpIndent = 6;
constexpr std::size_t kItemIndent = 8;

constexpr std::string_view kHelpHead =
    "usage: velquor-cli COMMAND [ARGS]\n"
    "       velquor-cli --help | --version\n"
    "\n"
    "The command-line face of Velquor, the browser and editor for the data files of\n"
    "Master of Orion III. Text is printed as UTF-8. Errors are one line\n"
    "\"velquor-cli: MESSAGE\" on standard error with exit status 1; a bad command line\n"
    "prints the usage and exits with status 2.\n"
    "\n"
    "commands:\n";

constexpr std::string_view kHelpTail =
    "\n"
    "Commands that take a TREEPATH also take the native path of a file inside the\n"
    "install folder.\n";

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::vector<std::string_view> Lines(std::string_view text) { return Split(text, '\n'); }

// A line of a command's help: a paragraph, or a list item "term\ttext".
struct HelpLine {
    std::string_view term;
    std::string_view text;
    bool IsItem() const { return !term.empty(); }
};

std::vector<HelpLine> HelpLines(std::string_view help) {
    std::vector<HelpLine> lines;
    for (std::string_view line : Lines(help)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) lines.push_back({{}, line});
        else lines.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return lines;
}

// The longest term of the list that begins at lines[first].
std::size_t ListTermWidth(const std::vector<HelpLine>& lines, std::size_t first) {
    std::size_t width = 0;
    for (std::size_t i = first; i < lines.size() && lines[i].IsItem(); ++i)
        width = std::max(width, lines[i].term.size());
    return width;
}

// Appends text's words to a line that stands at column, breaking before
// kHelpWidth; lines after the first are indented by indent.
void AppendWrapped(std::string& out, std::string_view text, std::size_t column, std::size_t indent) {
    bool lineEmpty = true;
    for (std::string_view word : Split(text, ' ')) {
        if (word.empty()) continue;
        if (!lineEmpty && column + 1 + word.size() > kHelpWidth) {
            out += '\n' + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    out += '\n';
}

void AppendHelpText(std::string& out, std::string_view help) {
    const std::vector<HelpLine> lines = HelpLines(help);
    std::size_t termColumn = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].IsItem()) {
            out += std::string(kHelpIndent, ' ');
            AppendWrapped(out, lines[i].text, kHelpIndent, kHelpIndent);
            continue;
        }
        if (i == 0 || !lines[i - 1].IsItem()) termColumn = kItemIndent + ListTermWidth(lines, i) + 2;
        std::string head = std::string(kItemIndent, ' ') + std::string(lines[i].term);
        head.resize(termColumn, ' ');
        out += head;
        AppendWrapped(out, lines[i].text, termColumn, termColumn);
    }
}

// The forms of a command line on one line, as the usage text shows them.
std::string JoinedForms(std::string_view usage) {
    std::string joined;
    for (std::string_view form : Lines(usage)) {
        if (!joined.empty()) joined += " | ";
        joined += form;
    }
    return joined;
}

// Roff text: backslashes and minus signs escaped (so options copy as typed).
std::string RoffEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    return out;
}

std::string InFont(char font, std::string_view text) { return std::string("\\f") + font + RoffEscaped(text) + "\\fR"; }

bool HasCapital(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

// A word of a command line in the manual: names and options bold, what the
// user fills in (FILE, OUT.ppm) italic, brackets and bars plain.
std::string RoffUsageWord(std::string_view word) {
    const std::size_t begin = word.find_first_not_of('[');
    const std::size_t end = word.find_last_not_of(']');
    if (begin == std::string_view::npos || word == "|") return RoffEscaped(word);
    const std::string_view core = word.substr(begin, end + 1 - begin);
    return RoffEscaped(word.substr(0, begin)) + InFont(HasCapital(core) ? 'I' : 'B', core) +
           RoffEscaped(word.substr(end + 1));
}

using Placeholders = std::set<std::string, std::less<>>;

// The words of a command's usage that the user fills in.
Placeholders PlaceholdersOf(std::string_view usage) {
    Placeholders names;
    for (std::string_view form : Lines(usage)) {
        for (std::string_view word : Split(form, ' ')) {
            while (!word.empty() && word.front() == '[') word.remove_prefix(1);
            while (!word.empty() && word.back() == ']') word.remove_suffix(1);
            if (HasCapital(word) && !word.starts_with("--")) names.emplace(word);
        }
    }
    return names;
}

// A word of the help in the manual: options bold, the command's placeholders
// italic, punctuation around them plain, paths never hyphenated.
std::string RoffHelpWord(std::string_view word, const Placeholders& names) {
    if (word.find_first_of("/\\") != std::string_view::npos) return "\\%" + RoffEscaped(word);
    const std::size_t begin = word.find_first_not_of("(\"");
    const std::size_t end = word.find_last_not_of(")\",.;:");
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) return RoffEscaped(word);
    const std::string_view core = word.substr(begin, end + 1 - begin);
    const bool option = core.size() > 2 && core.starts_with("--");
    if (!option && !names.count(core)) return RoffEscaped(word);
    return RoffEscaped(word.substr(0, begin)) + InFont(option ? 'B' : 'I', core) + RoffEscaped(word.substr(end + 1));
}

// A line of roff text made of words; one beginning with "." or "'" would be a request.
template <class RoffWord>
std::string RoffLine(std::string_view text, RoffWord roffWord) {
    std::string out;
    for (std::string_view word : Split(text, ' ')) {
        if (!out.empty()) out += ' ';
        out += roffWord(word);
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out + '\n';
}

void AppendRoffHelp(std::string& out, std::string_view help, const Placeholders& names) {
    const std::vector<HelpLine> lines = HelpLines(help);
    std::string itemStart;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool listBefore = i > 0 && lines[i - 1].IsItem();
        if (!lines[i].IsItem()) {
            if (listBefore) out += ".PD\n.RE\n";
            if (i > 0) out += ".IP\n";
            out += RoffLine(lines[i].text, [&](std::string_view word) { return RoffHelpWord(word, names); });
            continue;
        }
        if (!listBefore) {
            out += ".RS\n.PD 0\n";  // items without a blank line between them
            itemStart = ".TP " + std::to_string(ListTermWidth(lines, i) + 3) + "\n";
        }
        out += itemStart;
        out += InFont('B', lines[i].term) + '\n';
        out += RoffLine(lines[i].text, [&](std::string_view word) { return RoffHelpWord(word, names); });
    }
    if (!lines.empty() && lines.back().IsItem()) out += ".PD\n.RE\n";
}

// The command's help with the items it makes at run time.
std::string HelpOf(const CliCommand& command) {
    std::string help(command.help);
    if (command.helpItems) {
        std::string items = command.helpItems();
        while (!items.empty() && items.back() == '\n') items.pop_back();
        help += '\n' + items;
    }
    return help;
}

}  // namespace

int Usage() {
    std::string out = "usage: velquor-cli COMMAND [ARGS]\n\ncommands:\n";
    for (const CliCommand& command : CliCommands()) {
        std::string line = "  " + JoinedForms(command.usage);
        if (line.size() < kSummaryColumn) line.resize(kSummaryColumn, ' ');
        else line += '\n' + std::string(kSummaryColumn, ' ');
        out += line + std::string(command.summary) + '\n';
    }
    std::cerr << out;
    return 2;
}

void Help() {
    std::string out(kHelpHead);
    for (const CliCommand& command : CliCommands()) {
        for (std::string_view form : Lines(command.usage)) out += "  " + std::string(form) + '\n';
        AppendHelpText(out, HelpOf(command));
    }
    out += kHelpTail;
    std::cout << out;
}

std::string ManPageCommands() {
    std::string out;
    for (const CliCommand& command : CliCommands()) {
        const Placeholders names = PlaceholdersOf(command.usage);
        bool first = true;
        for (std::string_view form : Lines(command.usage)) {
            out += first ? ".TP\n" : ".TQ\n";
            out += RoffLine(form, RoffUsageWord);
            first = false;
        }
        AppendRoffHelp(out, HelpOf(command), names);
    }
    return out;
}

}  // namespace velquor::cli
