// velquor-cli search: every hit of the data folder's search, one line each.

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_mods.h"
#include "cli/cli_output.h"
#include "core/platform/code_page.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/native_text.h"
#include "core/search/data_folder_search.h"
#include "core/search/search_pattern.h"
#include "core/text/text_codec.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace velquor::cli {
namespace {

// Output is written in pieces of about this size.
constexpr std::size_t kOutputChunk = 64 * 1024;

// A field of a hit line: tabs and line ends, which would break the line into
// fields or lines, become spaces.
std::string Field(std::u16string_view text) {
    std::string utf8 = Utf16ToUtf8(text);
    std::replace_if(
        utf8.begin(), utf8.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return utf8;
}

class CPrintedHits : public CSearchSink {
public:
    ~CPrintedHits() override { Flush(); }

    bool Found(SearchHit hit) override {
        m_out += CodePageToUtf8(hit.treePath);
        if (hit.kind == HitKind::Cell) {
            m_out += "\ttable\t" + Field(hit.tableName) + '\t' + Field(hit.rowHeading) + '\t' +
                     Field(hit.columnHeading) + '\t' + Field(hit.text) + '\n';
        } else {
            m_out += "\tline\t" + std::to_string(hit.line) + '\t' + Field(hit.text) + '\n';
        }
        if (m_out.size() >= kOutputChunk) Flush();
        return true;
    }
    void Skipped(const std::string& treePath, const std::string& reason) override {
        Flush();
        Fail("not searched: " + CodePageToUtf8(treePath) + ": " + reason);
        ++m_skipped;
    }
    void Flush() {
        WriteStandardOutput(m_out);
        m_out.clear();
    }
    int skipped() const { return m_skipped; }

private:
    std::string m_out;
    int m_skipped = 0;
};

// The data folder as tree paths begin with it: the install folder's form when
// the folder given is the install folder's "GameDataSets", else the folder
// given, made absolute, in the program's form. Empty when it has none.
std::string DataFolderTreePath(const std::string& given, const InstallFolder& install) {
    const std::string installed = install.folder + "\\" + kDataFolderName;
    std::error_code error;
    if (std::filesystem::equivalent(given, ToNativePath(installed), error)) return installed;
    const std::filesystem::path absolute = std::filesystem::absolute(given, error).lexically_normal();
    std::string native = NativePathText(absolute);
    while (native.size() > 1 && (native.back() == '/' || native.back() == '\\')) native.pop_back();
    return FromNativePath(native).value_or(std::string());
}

}  // namespace

int RunSearch(const Args& args) {
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--regex", "--ignore-case"}, {});
    if (!parsed || parsed->words.empty() || parsed->words.size() > 2) return Usage();
    SearchOptions options;
    if (!Utf8ToUtf16(parsed->words[0], options.pattern)) return Fail("the pattern is not UTF-8 text");
    options.regex = parsed->Has("--regex");
    options.ignoreCase = parsed->Has("--ignore-case");
    CSearchPattern pattern;
    std::string error;
    if (!pattern.Compile(options, error)) return Fail("cannot search for " + parsed->words[0] + ": " + error);

    const InstallFolder install = LocateInstallFolder({});
    const std::string dataFolder = parsed->words.size() == 2 ? DataFolderTreePath(parsed->words[1], install)
                                                             : install.folder + "\\" + kDataFolderName;
    if (dataFolder.empty()) return Fail("cannot search " + parsed->words[1] + ": a name in it holds a backslash");
    const std::string nativeFolder = ToNativePath(dataFolder);
    if (!IsFolder(nativeFolder)) return Fail("no data folder at " + nativeFolder);
    if (!FinishUnfinishedModOperation(dataFolder)) return 1;
    CPrintedHits hits;
    SearchDataFolder(dataFolder, pattern, hits);
    hits.Flush();
    if (pattern.GaveUp() > 0)
        Fail(std::to_string(pattern.GaveUp()) + " cells or lines were too long or too involved for the expression");
    return hits.skipped() > 0 || pattern.GaveUp() > 0 ? 1 : 0;
}

}  // namespace velquor::cli
