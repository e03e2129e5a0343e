// The worker pool, and the hand-over of what its workers post to the thread
// that made it.

#include "ui/platform/worker_pool.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <mutex>
#include <utility>

// Under ThreadSanitizer the wake-up event's hand-over is told to the
// sanitizer: Qt, not built with it, passes the event (made on the worker,
// deleted on the window's thread) under a lock the sanitizer cannot see.
#if defined(__SANITIZE_THREAD__)
#define VELQUOR_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELQUOR_THREAD_SANITIZER 1
#endif
#endif
#ifdef VELQUOR_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace velquor {
namespace {

void HandingOver([[maybe_unused]] QEvent* event) {
#ifdef VELQUOR_THREAD_SANITIZER
    __tsan_release(event);
#endif
}

void TakingOver([[maybe_unused]] QEvent* event) {
#ifdef VELQUOR_THREAD_SANITIZER
    __tsan_acquire(event);
#endif
}

void PostWakeUp(QObject* receiver, QEvent* wakeUp) {
    HandingOver(wakeUp);
    QCoreApplication::postEvent(receiver, wakeUp);
}

}  // namespace

// The calls the workers post, kept under a mutex of their own: Qt's event
// queue carries only the wake-up. (A call object handed over inside Qt's
// queue is ordered by Qt's own lock, which a ThreadSanitizer build cannot
// see, so every listing batch would be reported as a race.)
class CWorkerMailbox : public QObject {
public:
    // Only the first call of a batch wakes the window's thread.
    void Post(std::function<void()> call) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool wasEmpty = m_calls.empty();
        m_calls.push_back(std::move(call));
        if (wasEmpty) PostWakeUp(this, new QEvent(QEvent::User));
    }

protected:
    void customEvent(QEvent* wakeUp) override {
        TakingOver(wakeUp);
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            calls.swap(m_calls);
        }
        for (std::function<void()>& call : calls) call();
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_calls;
};

CWorkerPool::CWorkerPool() : m_mailbox(std::make_unique<CWorkerMailbox>()) {}

CWorkerPool::~CWorkerPool() { StopAll(); }

void CWorkerPool::PostToOwner(std::function<void()> call) { m_mailbox->Post(std::move(call)); }

void CWorkerPool::Start(std::function<void(const std::atomic<bool>& stop)> work) {
    JoinFinished();
    auto worker = std::make_unique<Worker>();
    Worker* raw = worker.get();
    raw->thread = std::thread([this, raw, work = std::move(work)] {
        work(m_stop);
        raw->done = true;
    });
    m_workers.push_back(std::move(worker));
}

void CWorkerPool::StopAll() {
    m_stop = true;
    for (const auto& worker : m_workers) {
        if (worker->thread.joinable()) worker->thread.join();
    }
    m_workers.clear();
    m_stop = false;
}

int CWorkerPool::Running() const {
    int running = 0;
    for (const auto& worker : m_workers)
        if (!worker->done) ++running;
    return running;
}

void CWorkerPool::JoinFinished() {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace velquor
