#pragma once
// Archive listings for the main window's tree. Each listing runs on a worker
// of a CWorkerPool with its own reader and never touches a widget: what it
// finds reaches the tree through calls it posts to the window's thread. The
// pool's stop flag is checked per entry.

#include "core/gamedata/archive_entry_walk.h"
#include "ui/platform/worker_pool.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velquor {

// What a listing reports, each call run on the listings' owner thread.
struct ListingCallbacks {
    std::function<void(std::int64_t count)> opened;
    // The index the listing reads, to be kept for opening its entries later.
    std::function<void(std::shared_ptr<const CArchiveIndex> index)> indexed;
    std::function<void(std::vector<ListingSegment> segments)> deliver;
    std::function<void()> finished;
    // Run on the worker itself, not posted: a full batch begins to wait for
    // the window to take the one before it.
    std::function<void()> waiting;
};

// Lists the archive (a tree path) on a new worker of listings.
void StartListing(CWorkerPool& listings, std::string archivePath, ListingCallbacks callbacks);

}  // namespace velquor
