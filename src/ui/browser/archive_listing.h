#pragma once
// The worker threads that list archives for the main window. Each listing
// runs on a thread of its own with its own reader and never touches a widget:
// what it finds reaches the tree through calls it posts to the window's
// thread. Stopping sets one flag that every worker checks per entry, then
// joins them.

#include "core/gamedata/archive_entry_walk.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velquor {

class CListingMailbox;

class ArchiveListings {
public:
    ArchiveListings();  // on the thread that is to run the posted calls
    ~ArchiveListings();
    ArchiveListings(const ArchiveListings&) = delete;
    ArchiveListings& operator=(const ArchiveListings&) = delete;

    // Runs work on a new thread; work is given the stop flag to check.
    void Start(std::function<void(const std::atomic<bool>& stop)> work);
    // Asks every worker to stop and waits until each has ended.
    void StopAll();
    // Workers that have not ended yet.
    int Running() const;
    // From any thread: runs call on the thread that made this object, after
    // every call posted before it. Calls not yet run when this object goes
    // are dropped.
    void PostToOwner(std::function<void()> call);

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void JoinFinished();

    std::atomic<bool> m_stop{false};
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::unique_ptr<CListingMailbox> m_mailbox;
};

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
void StartListing(ArchiveListings& listings, std::string archivePath, ListingCallbacks callbacks);

}  // namespace velquor
