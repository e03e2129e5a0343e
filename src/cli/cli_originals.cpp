/*
 * Finds and reads the archive original of a tree path. A path into an archive names its entry
 * directly, while a loose file's original is the first entry FindLooseOverrides reports for its
 * name under the data folder. ReadOriginalEntry extracts that entry into a given folder and reads
 * the extracted file back, up to the text file limit.
 */
#include "cli/cli_originals.h"

#include "core/archive/entry_extraction.h"
#include "core/gamedata/archive_paths.h"
#include "core/gamedata/override_marks.h"
#include "core/platform/file_reading.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"
#include "core/text/text_codec.h"

#include <algorithm>

namespace velquor::cli {

std::optional<OriginalEntry> FindOriginalEntry(const std::string& treePath, const std::string& dataFolder) {
    OriginalEntry found;
    // A path running into an archive is split into archive and entry and returned without any
    // search.
    if (SplitArchivePath(treePath, found.archive, found.entry)) return found;
    const std::string folder(PathFolder(treePath));
    const std::string name(PathFileName(treePath));
    CArchiveNames names;
    const std::vector<LooseOverride> overrides = FindLooseOverrides(folder, dataFolder, {name}, names);
    if (overrides.empty()) return std::nullopt;
    // Only the first override found is taken; its entry name gets "/" separators, the form the
    // archive is asked for.
    found.archive = overrides.front().archiveTreePath;
    found.entry = overrides.front().entryName;
    std::replace(found.entry.begin(), found.entry.end(), '\\', '/');
    return found;
}

bool ReadOriginalEntry(const OriginalEntry& original, const std::string& folder, std::string& bytes, std::string& label,
                       std::string& error) {
    const EntryExtraction extracted = ExtractEntryByName(original.archive, original.entry, folder, true);
    std::string entry = original.entry;
    std::replace(entry.begin(), entry.end(), '/', '\\');
    // The label is set before extraction so a failure names the entry asked for, in "\" form;
    // after success it uses the entry name that extraction reports.
    label = original.archive + "\\" + entry;
    if (extracted.outcome != ExtractionOutcome::Extracted) {
        error = "cannot read " + label;
        return false;
    }
    label = original.archive + "\\" + extracted.entryName;
    std::string reason;
    if (!ReadWholeFile(ToNativePath(extracted.outputPath), bytes, reason, kMaxTextFileBytes)) {
        error = "cannot read " + label + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace velquor::cli
