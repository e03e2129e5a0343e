/*
 * Extracts the archive entry named by a tree path into the scratch folder and reports the written
 * file's path; a given CKeptArchiveIndexes supplies an index for the archive, and without one a
 * null index is passed.
 */
#include "browser/entry_files.h"

#include "archive/entry_extraction.h"
#include "archive/kept_archive_indexes.h"
#include "gamedata/archive_paths.h"
#include "platform/native_path.h"

namespace velquor {

bool ExtractArchiveEntry(const std::string& treePath, const std::string& scratchFolder, std::string& localPath,
                         CKeptArchiveIndexes* kept) {
    std::string archivePath, innerPath;
    if (!SplitArchivePath(treePath, archivePath, innerPath)) return false;
    // Without a scratch folder (it could not be made) entries are not shown.
    if (scratchFolder.empty()) return false;
    std::shared_ptr<const CArchiveIndex> index = kept ? kept->FindOrBuild(ToNativePath(archivePath)) : nullptr;
    const EntryExtraction extraction =
        ExtractEntryByName(archivePath, innerPath, scratchFolder, false, std::move(index));
    // localPath is set only on success; otherwise it is left untouched.
    if (extraction.outcome != ExtractionOutcome::Extracted) return false;
    localPath = extraction.outputPath;
    return true;
}

}  // namespace velquor
