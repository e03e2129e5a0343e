#pragma once
// CWorkerPool: threads that do work away from the window, each with the stop
// flag to check, and a mailbox that runs calls they post on the thread that
// made the pool (the window's). The tree's archive listings and marks run on
// the tree's pool, a search on the search window's. Stopping sets the flag
// that every worker checks, then joins them.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace velquor {

class CWorkerMailbox;

class CWorkerPool {
public:
    CWorkerPool();  // on the thread that is to run the posted calls
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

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
    std::unique_ptr<CWorkerMailbox> m_mailbox;
};

}  // namespace velquor
