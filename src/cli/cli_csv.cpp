// velquor-cli export and import: tables of a table document to CSV or TSV
// files, and one table's cells back from one.

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "core/platform/file_reading.h"
#include "core/platform/native_text.h"
#include "core/platform/safe_save.h"
#include "core/tables/csv_file_names.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_document.h"
#include "core/text/text_codec.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace velquor::cli {
namespace {

// The table document at path; nothing (after a message) when it cannot be read or holds no table.
std::unique_ptr<CTableDocument> ReadTables(const std::string& path) {
    // Both failures below print their one line here, so a caller that gets a null pointer only has
    // to return 1.
    TextContent content;
    std::string error;
    if (!ReadTextFile(path, content, error)) {
        Fail("cannot read " + path + ": " + error);
        return nullptr;
    }
    // Text that reads without error but is not table text is refused before CTableDocument::Read
    // is asked to parse it.
    if (!IsTableText(content)) {
        Fail(path + " is not a table document");
        return nullptr;
    }
    return CTableDocument::Read(std::move(content));
}

// The first table of that name (UTF-8); nothing, after a message, when there is none.
std::optional<std::size_t> FindTable(const CTableDocument& document, const std::string& name, const std::string& path) {
    // The match is made in UTF-16, the form Name returns; a name that cannot be converted matches
    // no table and gets the same message as one that is absent.
    std::u16string wanted;
    if (Utf8ToUtf16(name, wanted)) {
        // Tables are scanned from index 0, so when two tables share a name the lower index wins.
        for (std::size_t table = 0; table < document.TableCount(); ++table)
            if (document.Name(table) == wanted) return table;
    }
    Fail("there is no table " + name + " in " + path);
    return std::nullopt;
}

}  // namespace

// FILE FOLDER [--tsv] [--table NAME]: anything other than exactly two words is a bad command line
// (status 2 after the usage text); each file written is printed on its own line.
int RunExport(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--tsv"}, {"--table"});
    if (!parsed || parsed->words.size() != 2) return Usage();
    const std::string& file = parsed->words[0];
    const std::filesystem::path folder = parsed->words[1];
    const std::unique_ptr<CTableDocument> document = ReadTables(file);
    if (!document) return 1;
    const CsvSeparator separator = parsed->Has("--tsv") ? CsvSeparator::Tab : CsvSeparator::Comma;

    // Names are given for every table, so a table's file is named alike whether it goes alone or with all.
    std::vector<std::u16string> tableNames;
    for (std::size_t table = 0; table < document->TableCount(); ++table) tableNames.push_back(document->Name(table));
    // The extension follows the separator: ".tsv" with --tsv, ".csv" otherwise; fileNames is
    // indexed by table number, like tableNames.
    const std::vector<std::string> fileNames =
        ExportFileNames(tableNames, separator == CsvSeparator::Tab ? ".tsv" : ".csv");
    std::vector<std::size_t> tables;
    // FindTable has already printed why when it returns nothing, so the status is 1 with no second
    // message.
    if (const std::string* name = parsed->Value("--table")) {
        const std::optional<std::size_t> table = FindTable(*document, *name, file);
        if (!table) return 1;
        tables.push_back(*table);
    } else {
        for (std::size_t table = 0; table < document->TableCount(); ++table) tables.push_back(table);
    }

    // An error from create_directories is left in made and not checked; a folder that could not be
    // made shows up below as a failed save.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // Files are saved one after another, and each path is printed only once its file is saved; a
    // failed save returns at once, so earlier files stay written and later ones are not tried.
    for (std::size_t table : tables) {
        const std::string path = NativePathText(folder / fileNames[table]);
        std::string error;
        if (!SaveFileReplacing(path, ExportTableCsv(*document, table, separator), error))
            return Fail("cannot write " + path + ": " + error);
        WriteStandardOutput(path + '\n');
    }
    return 0;
}

// FILE TABLE CSVFILE --write OUT: the --write option is required, and without it the command line
// is bad.
int RunImport(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {}, {"--write"});
    const std::string* out = parsed ? parsed->Value("--write") : nullptr;
    if (!parsed || parsed->words.size() != 3 || !out) return Usage();
    const std::string& file = parsed->words[0];
    const std::string& csvFile = parsed->words[2];
    const std::unique_ptr<CTableDocument> document = ReadTables(file);
    if (!document) return 1;
    const std::optional<std::size_t> table = FindTable(*document, parsed->words[1], file);
    if (!table) return 1;

    std::string bytes, error;
    // The CSV file is read whole, up to kMaxTextFileBytes.
    if (!ReadWholeFile(csvFile, bytes, error, kMaxTextFileBytes)) return Fail("cannot read " + csvFile + ": " + error);
    CsvImport imported;
    // Comma or tab is picked from the CSV file's name, not from its content.
    if (!ImportTableCsv(*document, *table, bytes, SeparatorForFileName(csvFile), imported, error))
        return Fail("cannot import " + csvFile + ": " + error);
    std::string notes;
    // The notes reach standard output whether or not any value is refused.
    for (const ImportNote& note : imported.notes) notes += DescribeImportNote(note) + '\n';
    WriteStandardOutput(notes);
    // Any refusal writes nothing at all. refusalCount can exceed the refusals kept: 12 refusals
    // with 5 listed give five lines and then "and 7 more values".
    if (imported.refusalCount > 0) {
        for (const std::string& refusal : imported.refusals) Fail("cannot import " + refusal);
        if (imported.refusalCount > imported.refusals.size())
            Fail("and " + std::to_string(imported.refusalCount - imported.refusals.size()) + " more values");
        return Fail("nothing written to " + *out);
    }

    // Changes are applied only once no value was refused, so the document never holds half an
    // import.
    for (const CellChange& change : imported.changes) document->SetCell(*table, change.row, change.column, change.text);
    std::string saved, reason;
    // The bytes are made in memory first, so a failure to make them leaves OUT untouched.
    if (!document->SaveBytes(saved, reason)) return Fail("nothing written to " + *out + ": " + reason);
    return WriteOutputFile(*out, saved) ? 0 : 1;
}

}  // namespace velquor::cli
