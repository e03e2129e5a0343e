// Archive listings: what a listing's walk reports, posted to the window's
// thread through the worker pool's mailbox.

#include "ui/browser/archive_listing.h"

#include <utility>

namespace velquor {

namespace {

// Runs on the worker: turns what the walk reports into calls posted to the
// window's thread. The window outlives every call it runs, since closing it
// joins the workers and then drops the calls not yet run.
class CTreeListingSink : public CListingSink {
public:
    CTreeListingSink(CWorkerPool& listings, ListingCallbacks callbacks)
        : m_listings(listings), m_callbacks(std::move(callbacks)), m_pending(std::make_shared<std::atomic<int>>(0)) {}

    void Opened(std::int64_t count) override {
        m_listings.PostToOwner([opened = m_callbacks.opened, count] { opened(count); });
    }
    void Indexed(std::shared_ptr<const CArchiveIndex> index) override {
        if (!m_callbacks.indexed) return;
        m_listings.PostToOwner([indexed = m_callbacks.indexed, index = std::move(index)] { indexed(index); });
    }
    void Deliver(std::vector<ListingSegment> segments) override {
        ++*m_pending;
        m_listings.PostToOwner(
            [deliver = m_callbacks.deliver, pending = m_pending, segments = std::move(segments)]() mutable {
                deliver(std::move(segments));
                --*pending;
            });
    }
    void Finished() override {
        m_listings.PostToOwner([finished = m_callbacks.finished] { finished(); });
    }
    void Waiting() override {
        if (m_callbacks.waiting) m_callbacks.waiting();
    }
    bool Busy() const override { return *m_pending > 0; }

private:
    CWorkerPool& m_listings;
    ListingCallbacks m_callbacks;
    std::shared_ptr<std::atomic<int>> m_pending;  // batches queued but not yet applied
};

}  // namespace

void StartListing(CWorkerPool& listings, std::string archivePath, ListingCallbacks callbacks) {
    listings.Start([&listings, path = std::move(archivePath), callbacks](const std::atomic<bool>& stop) {
        CTreeListingSink sink(listings, callbacks);
        WalkArchiveEntries(path, stop, sink);
    });
}

}  // namespace velquor
