/*
 * Three commands that each take one file or tree path. RunTables lists a table document's tables,
 * either as tab-separated lines or as a JSON array. RunText reports whether a text file was read
 * as UTF-16 or 8-bit, and its length. RunSaveTarget prints the path that SaveTargetPath gives for
 * a tree path. The first two share ParseDocumentArgs and ReadFile, and with --write they write the
 * document back: tables through SaveBytes, text encoded as it was read.
 */
#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_tree_paths.h"
#include "core/gamedata/save_target.h"
#include "core/tables/table_document.h"
#include "core/text/text_codec.h"

#include <cstdio>
#include <optional>

namespace velquor::cli {
namespace {

struct DocumentArgs {
    std::string file;
    std::optional<std::string> writeTo;
    // json is only set when the command accepts --json.
    bool json = false;
};

// FILE [--json] [--write OUT]; false on a bad command line.
bool ParseDocumentArgs(const Args& args, bool allowJson, DocumentArgs& parsed) {
    // With allowJson false, --json is not among the flags given to ParseArgs.
    const std::optional<ParsedArgs> words =
        allowJson ? ParseArgs(args, {"--json"}, {"--write"}) : ParseArgs(args, {}, {"--write"});
    // Exactly one word, the file; options may stand around it.
    if (!words || words->words.size() != 1) return false;
    parsed.file = words->words[0];
    parsed.json = words->Has("--json");
    if (const std::string* out = words->Value("--write")) parsed.writeTo = *out;
    return true;
}

bool ReadFile(const std::string& path, TextContent& content) {
    std::string error;
    if (ReadTextFile(path, content, error)) return true;
    Fail("cannot read " + path + ": " + error);
    return false;
}

// One table as a JSON object, its cells an array of rows. A table "A" with two rows of one cell
// gives {"name":"A","rows":2,"columns":1,"cells":[["x"],["y"]]}.
void AppendJsonTable(std::string& out, const CTableDocument& document, std::size_t table) {
    const std::size_t rows = document.RowCount(table), columns = document.ColumnCount(table);
    out += "{\"name\":" + JsonString(Utf16ToUtf8(document.Name(table)));
    out += ",\"rows\":" + std::to_string(rows) + ",\"columns\":" + std::to_string(columns) + ",\"cells\":[";
    for (std::size_t r = 0; r < rows; ++r) {
        // A comma goes before every row but the first, so there is no trailing comma.
        out += r ? ",[" : "[";
        for (std::size_t c = 0; c < columns; ++c) {
            if (c) out += ',';
            out += JsonString(Utf16ToUtf8(document.Cell(table, r, c)));
        }
        out += ']';
    }
    out += "]}";
}

}  // namespace

int RunTables(const Args& args) {
    DocumentArgs parsed;
    if (!ParseDocumentArgs(args, true, parsed)) return Usage();
    TextContent content;
    if (!ReadFile(parsed.file, content)) return 1;
    const std::unique_ptr<CTableDocument> document = CTableDocument::Read(std::move(content));

    // In JSON the tables are one array, comma-joined; otherwise each is a line
    // "name\trows\tcolumns".
    std::string out = parsed.json ? "[" : "";
    for (std::size_t t = 0; t < document->TableCount(); ++t) {
        if (parsed.json) {
            if (t) out += ',';
            AppendJsonTable(out, *document, t);
        } else {
            out += Utf16ToUtf8(document->Name(t)) + '\t' + std::to_string(document->RowCount(t)) + '\t' +
                   std::to_string(document->ColumnCount(t)) + '\n';
        }
    }
    if (parsed.json) out += "]\n";
    WriteStandardOutput(out);

    // The listing is printed before --write is tried, so it appears even when the write then
    // fails.
    if (parsed.writeTo) {
        std::string bytes, reason;
        if (!document->SaveBytes(bytes, reason)) return Fail("nothing written to " + *parsed.writeTo + ": " + reason);
        if (!WriteOutputFile(*parsed.writeTo, bytes)) return 1;
    }
    return 0;
}

int RunText(const Args& args) {
    DocumentArgs parsed;
    if (!ParseDocumentArgs(args, false, parsed)) return Usage();
    TextContent content;
    if (!ReadFile(parsed.file, content)) return 1;
    // A line such as "utf16\t1234": the encoding read and the content's Length.
    WriteStandardOutput(std::string(content.WasUtf16() ? "utf16" : "8bit") + '\t' + std::to_string(content.Length()) +
                        '\n');
    // An unedited text is saved as it was read.
    if (parsed.writeTo && !WriteOutputFile(*parsed.writeTo, EncodeAsRead(content))) return 1;
    return 0;
}

int RunSaveTarget(const Args& args) {
    // One argument only; one that looks like an option is a bad command line, not a path.
    if (args.size() != 1 || args[0].starts_with("--")) return Usage();
    const std::optional<std::string> target = SaveTargetPath(TreePathOfArgument(args[0]));
    if (!target) return Fail("no save target: the entry name in " + args[0] + " leads outside its folder");
    WriteStandardOutput(*target + '\n');
    return 0;
}

}  // namespace velquor::cli
