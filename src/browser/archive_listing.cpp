// The archive listing members of the main window: a worker per archive that
// walks its directory, and the steps on the window's thread that show it.

#include "browser/archive_listing.h"

#include "app/browser_dlg.h"
#include "browser/archive_entry_walk.h"
#include "browser/data_tree_model.h"

#include <QMetaObject>
#include <QTreeView>

#include <utility>

namespace velquor {

void ArchiveListings::Start(std::function<void(const std::atomic<bool>& stop)> work) {
    JoinFinished();
    auto worker = std::make_unique<Worker>();
    Worker* raw = worker.get();
    raw->thread = std::thread([this, raw, work = std::move(work)] {
        work(m_stop);
        raw->done = true;
    });
    m_workers.push_back(std::move(worker));
}

void ArchiveListings::StopAll() {
    m_stop = true;
    for (const auto& worker : m_workers) {
        if (worker->thread.joinable()) worker->thread.join();
    }
    m_workers.clear();
    m_stop = false;
}

void ArchiveListings::JoinFinished() {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// Runs on the worker: turns what the walk reports into calls queued to the
// window's thread. The window outlives every call it runs, since closing it
// joins the workers first and Qt drops calls queued to a deleted object.
class CTreeListingSink : public CListingSink {
public:
    CTreeListingSink(CBrowserDlg* window, std::function<void(std::int64_t)> opened,
                     std::function<void(std::vector<ListingSegment>)> deliver, std::function<void()> finished)
        : m_window(window), m_opened(std::move(opened)), m_deliver(std::move(deliver)),
          m_finished(std::move(finished)), m_pending(std::make_shared<std::atomic<int>>(0)) {}

    void Opened(std::int64_t count) override {
        QMetaObject::invokeMethod(m_window, [opened = m_opened, count] { opened(count); }, Qt::QueuedConnection);
    }
    void Deliver(std::vector<ListingSegment> segments) override {
        ++*m_pending;
        QMetaObject::invokeMethod(
            m_window,
            [deliver = m_deliver, pending = m_pending, segments = std::move(segments)]() mutable {
                deliver(std::move(segments));
                --*pending;
            },
            Qt::QueuedConnection);
    }
    void Finished() override {
        QMetaObject::invokeMethod(m_window, [finished = m_finished] { finished(); }, Qt::QueuedConnection);
    }
    bool Busy() const override { return *m_pending > 0; }

private:
    CBrowserDlg* m_window;
    std::function<void(std::int64_t)> m_opened;
    std::function<void(std::vector<ListingSegment>)> m_deliver;
    std::function<void()> m_finished;
    std::shared_ptr<std::atomic<int>> m_pending;  // batches queued but not yet applied
};

}  // namespace

void CBrowserDlg::StartArchiveListing(TreeNode* archiveItem) {
    if (!archiveItem) return;
    // Text and path are taken here, on the window's thread; the worker only reads the archive.
    const std::string text = archiveItem->text;
    const std::string path = BuildItemPath(archiveItem);

    // Set when the archive has opened, read by the batches after it (all on the window's thread).
    auto entryCount = std::make_shared<std::int64_t>(0);
    auto opened = [this, archiveItem, text, entryCount](std::int64_t count) {
        *entryCount = count;
        m_treeModel->SetNodeText(archiveItem, LoadingText(text, 0, count));
        m_tree->collapse(m_treeModel->IndexFromNode(archiveItem));
        // The expand button stays while the entries arrive, and for an archive with none.
        m_treeModel->SetKeepExpandButton(archiveItem, true);
    };
    auto deliver = [this, archiveItem, text, entryCount](std::vector<ListingSegment> segments) {
        for (const ListingSegment& segment : segments) {
            if (segment.progressIndex > 0)
                m_treeModel->SetNodeText(archiveItem, LoadingText(text, segment.progressIndex, *entryCount));
            m_treeModel->AppendChildren(archiveItem, segment.names);
        }
    };
    auto finished = [this, archiveItem, text] {
        m_treeModel->SetNodeText(archiveItem, text);
        m_tree->expand(m_treeModel->IndexFromNode(archiveItem));
    };

    if (!m_listings) m_listings = new ArchiveListings;
    m_listings->Start([this, path, opened, deliver, finished](const std::atomic<bool>& stop) {
        CTreeListingSink sink(this, opened, deliver, finished);
        WalkArchiveEntries(path, stop, sink);
    });
}

void CBrowserDlg::StopArchiveListings() {
    if (!m_listings) return;
    m_listings->StopAll();
    delete m_listings;
    m_listings = nullptr;
}

}  // namespace velquor
