#pragma once
// The listing of one archive for the data tree, apart from the tree: one pass
// over the archive's directory that hands the file entries on in batches,
// with the progress points at which the archive item's text changes.

#include "core/archive/archive_index.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velquor {

// Progress is shown once per this many entries looked at.
inline constexpr std::int64_t kListingProgressStep = 100;

// "<text> - Loading... (<index> / <count>)".
std::string LoadingText(const std::string& itemText, std::int64_t index, std::int64_t count);

// Entries looked at from one progress point on: the progress index (a
// multiple of kListingProgressStep) and the names of the file entries found.
struct ListingSegment {
    std::int64_t progressIndex = 0;
    std::vector<std::string> names;
};

// Receives the listing, in this order: Opened once (when the archive opened),
// Indexed once, Deliver any number of times (segments in archive order),
// Finished once. All are called on the thread that walks.
class CListingSink {
public:
    virtual ~CListingSink() = default;
    virtual void Opened(std::int64_t count) = 0;
    // The index the listing is read from. Kept, it lets a later reader of the
    // same archive open without reading its directory again
    // (CZipReader::OpenArchive with the index).
    virtual void Indexed(std::shared_ptr<const CArchiveIndex> index) { (void)index; }
    virtual void Deliver(std::vector<ListingSegment> segments) = 0;
    virtual void Finished() = 0;
    // A full batch begins to wait for the receiver (see Busy).
    virtual void Waiting() {}
    // True while earlier batches still wait to be applied; the walk then
    // gathers more segments into the next batch, up to its size limit.
    virtual bool Busy() const { return false; }
};

// Lists the archive: folder entries (empty names or names ending in "\") are
// left out, an entry that cannot be read is skipped. Before Finished the
// index's lookup tables are made (CArchiveIndex::PrepareLookups). A batch is handed on at
// a progress point when the sink is not busy; once it holds maxBatchNames
// names it waits there until the sink is free. Stops early, without Finished,
// when stop becomes true.
// False when the archive cannot be opened (nothing is reported then).
bool WalkArchiveEntries(const std::string& archivePath, const std::atomic<bool>& stop, CListingSink& sink,
                        std::size_t maxBatchNames = 2000);

}  // namespace velquor
