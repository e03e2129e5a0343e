/*
 * Converts a ModJournal to its line-based text and back. FormatJournal writes the header, the
 * operation line, one line per step, then the "manifest" marker and the manifest text unchanged.
 * ParseJournal finds that marker before reading any step, so nothing in the manifest text is ever
 * read as a step. It checks every step line and also parses the manifest, only to reject one that
 * does not read. On any failure the journal is reset to empty, so a caller never sees a partial
 * result.
 */
#include "core/mods/mod_journal.h"

#include "core/mods/content_hash.h"
#include "core/mods/mod_manifest.h"
#include "core/mods/package_entry_names.h"
#include "core/mods/store_text.h"

namespace velquor {
namespace {

constexpr std::string_view kHeader = "velquor mod journal 1";
constexpr std::string_view kManifestLine = "manifest\n";

// Fills step from one split line. Both kinds need a path that passes IsSafeRelativePath. A remove
// has exactly two fields; a write has four: a content hash, then "-" or another safe path. On
// false, step may be partly filled, and ParseJournal discards it.
bool ParseStep(const std::vector<std::string_view>& fields, JournalStep& step) {
    if (fields.size() < 2 || !IsSafeRelativePath(fields[1])) return false;
    step.path = std::string(fields[1]);
    if (fields[0] == "remove" && fields.size() == 2) {
        step.kind = JournalStep::Kind::Remove;
        return true;
    }
    // An unknown first word, or a remove with extra fields, ends up here and fails.
    if (fields[0] != "write" || fields.size() != 4 || !IsContentHash(fields[2])) return false;
    step.kind = JournalStep::Kind::Write;
    step.hash = std::string(fields[2]);
    // "-" means an empty keepAs, the reverse of what FormatJournal writes for one.
    if (fields[3] == "-") return true;
    step.keepAs = std::string(fields[3]);
    return IsSafeRelativePath(step.keepAs);
}

}  // namespace

std::string FormatJournal(const ModJournal& journal) {
    std::string text(kHeader);
    text += "\noperation\t" + journal.operation + '\t' + journal.modName + '\n';
    for (const JournalStep& step : journal.steps) {
        if (step.kind == JournalStep::Kind::Remove) text += "remove\t" + step.path + '\n';
        else text += "write\t" + step.path + '\t' + step.hash + '\t' + (step.keepAs.empty() ? "-" : step.keepAs) + '\n';
    }
    // The previous line ends in '\n', so the text always holds "\nmanifest\n", which ParseJournal
    // searches for.
    text += kManifestLine;
    text += journal.manifestText;
    return text;
}

bool ParseJournal(std::string_view text, ModJournal& journal, std::string& error) {
    journal = {};
    // No step line can be just "manifest", since each starts with "write" or "remove", so the
    // first match ends the step section.
    const std::size_t manifestAt = text.find(std::string("\n") + std::string(kManifestLine));
    if (manifestAt == std::string_view::npos) {
        error = "it has no manifest";
        return false;
    }
    // The substring runs up to and including the newline before the marker, so the last step line
    // keeps its terminator.
    const std::vector<std::string_view> lines = SplitStoreLines(text.substr(0, manifestAt + 1));
    // Header and operation line are required; zero steps is allowed.
    if (lines.size() < 2 || lines[0] != kHeader) {
        error = "it does not begin with \"" + std::string(kHeader) + "\"";
        return false;
    }
    const std::vector<std::string_view> operation = SplitStoreFields(lines[1]);
    if (operation.size() != 3 || operation[0] != "operation" ||
        (operation[1] != "install" && operation[1] != "uninstall" && operation[1] != "merge") ||
        !IsUsableModName(operation[2])) {
        error = "line 2 cannot be read";
        return false;
    }
    journal.operation = std::string(operation[1]);
    journal.modName = std::string(operation[2]);
    for (std::size_t n = 2; n < lines.size(); ++n) {
        JournalStep step;
        if (!ParseStep(SplitStoreFields(lines[n]), step)) {
            // Error line numbers are 1-based, hence n + 1.
            error = "line " + std::to_string(n + 1) + " cannot be read";
            journal = {};
            return false;
        }
        journal.steps.push_back(std::move(step));
    }
    // The manifest starts right after the marker and is kept byte for byte, because CarryOut
    // writes exactly this text as the store's manifest.
    journal.manifestText = std::string(text.substr(manifestAt + 1 + kManifestLine.size()));
    ModManifest manifest;
    std::string manifestError;
    if (!ParseManifest(journal.manifestText, manifest, manifestError)) {
        error = "its manifest cannot be read: " + manifestError;
        journal = {};
        return false;
    }
    return true;
}

}  // namespace velquor
