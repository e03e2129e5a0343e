/*
 * Implements the list and extract commands over zip archives. list walks the archive's index in
 * order and prints either each name converted to UTF-8, one a line, or a JSON array holding every
 * field of each entry; output is flushed in pieces, so a large listing is never held whole.
 * extract normalises the entry name, hands the work to ExtractEntryByName, turns each failure
 * outcome into a message, and prints the native path of the file written.
 */
#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "core/archive/entry_extraction.h"
#include "core/archive/zip_reader.h"
#include "core/platform/code_page.h"
#include "core/platform/native_path.h"

#include <algorithm>
#include <cstdio>

namespace velquor::cli {
namespace {

// Numeric fields are appended without spaces; the name and comment are converted from the
// archive's code page to UTF-8 before JsonString quotes them.
void AppendJsonEntry(std::string& out, const ZipEntryInfo& info) {
    const auto field = [&out](const char* name, std::uint32_t value) {
        out += ",\"";
        out += name;
        out += "\":";
        out += std::to_string(value);
    };
    out += "{\"name\":" + JsonString(CodePageToUtf8(info.name));
    out += ",\"comment\":" + JsonString(CodePageToUtf8(info.comment));
    field("versionMadeBy", info.versionMadeBy);
    field("versionNeeded", info.versionNeeded);
    field("flags", info.flags);
    field("method", info.method);
    field("dosDateTime", info.dosDateTime);
    field("crc32", info.crc32);
    field("packedSize", info.packedSize);
    field("unpackedSize", info.unpackedSize);
    field("internalAttributes", info.internalAttributes);
    field("externalAttributes", info.externalAttributes);
    out += info.isFolder ? ",\"isFolder\":true}" : ",\"isFolder\":false}";
}

// A listing is written in pieces of about this size.
constexpr std::size_t kListingPiece = std::size_t{64} << 10;

// The name in UTF-8; a name of ASCII characters only, the usual kind, is the same in both.
void AppendNameUtf8(std::string& out, std::string_view name) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) out += name;
    else out += CodePageToUtf8(name);
}

}  // namespace

int RunList(const Args& args) {
    // Only --json is accepted, and exactly one word, the archive path, must be given; anything
    // else prints the usage.
    const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--json"}, {});
    if (!parsed || parsed->words.size() != 1) return Usage();
    const bool json = parsed->Has("--json");
    const std::vector<std::string>& positional = parsed->words;

    CZipReader reader;
    if (!reader.OpenArchive(positional[0].c_str())) return Fail("cannot open the archive " + positional[0]);
    // Every entry in archive order, from the index; one that cannot be read is left out.
    const std::shared_ptr<const CArchiveIndex> index = reader.Index();
    std::string out = json ? "[" : "";
    // The reserve leaves slack above the flush size, because the entry appended after the size
    // check can push the buffer past it.
    out.reserve(kListingPiece + 4096);
    bool first = true;
    ZipEntryInfo info;
    for (std::int64_t i = 0; i < index->Count(); ++i) {
        // The check runs before each entry, so the buffer is written out once it reaches about 64
        // KiB; whatever remains is written after the loop.
        if (out.size() >= kListingPiece) {
            WriteStandardOutput(out);
            out.clear();
        }
        if (json) {
            // An unreadable entry is skipped before first is cleared, so the next entry written
            // still gets the right separator and no stray comma appears.
            if (!index->ReadInfo(i, info)) continue;
            out += first ? "\n  " : ",\n  ";
            AppendJsonEntry(out, info);
        } else {
            if (!index->ReadName(i, info.name)) continue;
            AppendNameUtf8(out, info.name);
            out += '\n';
        }
        first = false;
    }
    // With no entry written the array closes as "[]" on the same line; otherwise the bracket goes
    // on its own line.
    if (json) out += first ? "]\n" : "\n]\n";
    WriteStandardOutput(out);
    return 0;
}

int RunExtract(const Args& args) {
    if (args.size() != 3) return Usage();
    const std::string& archive = args[0];
    std::string entry = args[1];
    const std::string& destination = args[2];
    // Tree-style names such as "a\b.txt" are matched as "a/b.txt".
    std::replace(entry.begin(), entry.end(), '\\', '/');

    // DEST is a native path: the reader only creates folders below its top, so DEST itself is made first.
    const EntryExtraction extraction = ExtractEntryByName(archive, entry, destination, true);
    switch (extraction.outcome) {
    case ExtractionOutcome::Extracted: break;
    case ExtractionOutcome::ArchiveUnopened: return Fail("cannot open the archive " + archive);
    case ExtractionOutcome::EntryMissing: return Fail("no entry " + entry + " in " + archive);
    case ExtractionOutcome::EntryUnreadable: return Fail("cannot read the entry " + entry);
    case ExtractionOutcome::EntryIsFolder: return Fail("the entry " + entry + " is a folder; nothing to extract");
    case ExtractionOutcome::NotWritten:
        return Fail("cannot extract " + CodePageToUtf8(extraction.entryName) + " into " + destination);
    }
    // The printed path is rebuilt from DEST and the entry's UTF-8 name, then converted to native
    // form.
    WriteStandardOutput(ToNativePath(CZipReader::OutputPath(destination, CodePageToUtf8(extraction.entryName), false)) +
                        "\n");
    return 0;
}

}  // namespace velquor::cli
