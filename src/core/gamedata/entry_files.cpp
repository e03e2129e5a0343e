/*
 * Writes the archive entry a tree path leads to into the scratch folder and reports where it was
 * written, optionally reusing an archive index kept from earlier calls.
 */
#include "core/gamedata/entry_files.h"

#include "core/archive/entry_extraction.h"
#include "core/archive/kept_archive_indexes.h"
#include "core/gamedata/archive_paths.h"
#include "core/platform/native_path.h"

namespace velquor {

bool ExtractArchiveEntry(const std::string& treePath, const std::string& scratchFolder, std::string& localPath,
                         CKeptArchiveIndexes* kept) {
    std::string archivePath, innerPath;
    // A path with no archive component cannot be split, so there is nothing to extract.
    if (!SplitArchivePath(treePath, archivePath, innerPath)) return false;
    // Without a scratch folder (it could not be made) entries are not shown.
    if (scratchFolder.empty()) return false;
    // Without kept indexes the index is null, and the extraction is left to find the archive's
    // directory itself.
    std::shared_ptr<const CArchiveIndex> index = kept ? kept->FindOrBuild(ToNativePath(archivePath)) : nullptr;
    const EntryExtraction extraction =
        ExtractEntryByName(archivePath, innerPath, scratchFolder, false, std::move(index));
    // Any outcome other than Extracted leaves localPath untouched.
    if (extraction.outcome != ExtractionOutcome::Extracted) return false;
    localPath = extraction.outputPath;
    return true;
}

}  // namespace velquor
