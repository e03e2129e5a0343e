#include "browser/entry_files.h"

#include "archive/entry_extraction.h"
#include "gamedata/archive_paths.h"

namespace velquor {

bool ExtractArchiveEntry(const std::string& treePath, const std::string& scratchFolder, std::string& localPath) {
    std::string archivePath, innerPath;
    if (!SplitArchivePath(treePath, archivePath, innerPath)) return false;
    // Without a scratch folder (it could not be made) entries are not shown.
    if (scratchFolder.empty()) return false;
    const EntryExtraction extraction = ExtractEntryByName(archivePath, innerPath, scratchFolder);
    if (extraction.outcome != ExtractionOutcome::Extracted) return false;
    localPath = extraction.outputPath;
    return true;
}

}  // namespace velquor
