#pragma once
// Extracting one entry, found by its name, into a folder: what opening an
// archive entry in the window does, and what velquor-cli extract does.

#include "core/archive/archive_index.h"

#include <memory>
#include <string>

namespace velquor {

enum class ExtractionOutcome { Extracted, ArchiveUnopened, EntryMissing, EntryUnreadable, EntryIsFolder, NotWritten };

struct EntryExtraction {
    ExtractionOutcome outcome = ExtractionOutcome::ArchiveUnopened;
    std::string entryName;   // as the archive lists it ("\" separators)
    std::string outputPath;  // the file written, in the folder's form
};

// innerPath has "/" separators and is found as FindEntry finds it, bare
// names included. The entry is written below folder with its own folders;
// with makeFolder the folder itself and its missing parents are made first,
// once the entry has been found. An index of the archive made earlier is used
// while the file is still the one indexed, sparing the read of its directory.
EntryExtraction ExtractEntryByName(const std::string& archivePath, const std::string& innerPath,
                                   const std::string& folder, bool makeFolder = false,
                                   std::shared_ptr<const CArchiveIndex> index = nullptr);

}  // namespace velquor
