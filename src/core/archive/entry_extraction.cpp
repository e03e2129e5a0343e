#include "core/archive/entry_extraction.h"

#include "core/archive/zip_reader.h"
#include "core/platform/native_path.h"

#include <filesystem>
#include <system_error>

namespace velquor {

EntryExtraction ExtractEntryByName(const std::string& archivePath, const std::string& innerPath,
                                   const std::string& folder, bool makeFolder,
                                   std::shared_ptr<const CArchiveIndex> index) {
    EntryExtraction result;
    CZipReader reader;
    if (!reader.OpenArchive(archivePath.c_str(), std::move(index))) return result;
    result.outcome = ExtractionOutcome::EntryMissing;
    if (!reader.FindEntry(innerPath.c_str(), true)) return result;
    ZipEntryInfo info;
    result.outcome = ExtractionOutcome::EntryUnreadable;
    if (!reader.ReadCurrentInfo(info)) return result;
    result.entryName = info.name;
    result.outcome = ExtractionOutcome::EntryIsFolder;
    if (info.isFolder) return result;
    result.outcome = ExtractionOutcome::NotWritten;
    if (makeFolder) {
        std::error_code ignored;  // a folder that cannot be made shows as the extraction's failure
        std::filesystem::create_directories(ToNativePath(folder), ignored);
    }
    if (!reader.SetTargetFolder(folder) || !reader.ExtractCurrent(folder.c_str(), false)) return result;
    // The name as found in the archive, which may differ in case (or, for a
    // bare-name match, in folder) from the name asked for.
    result.outputPath = CZipReader::OutputPath(folder, info.name, false);
    result.outcome = ExtractionOutcome::Extracted;
    return result;
}

}  // namespace velquor
