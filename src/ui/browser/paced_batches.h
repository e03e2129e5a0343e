#pragma once
// What a worker gathers for the window's thread, handed over in batches: the
// first at once (the first hit or problem shows without waiting), then at
// least an interval apart, so that the window is not flooded. Only the worker
// touches it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace velquor {

// How far a worker has come through what it planned to read.
struct WorkProgress {
    std::uint64_t filesPlanned = 0, bytesPlanned = 0, filesDone = 0, bytesDone = 0;

    // Done out of planned in steps (0 to steps), by bytes.
    int Steps(int steps) const {
        if (bytesPlanned == 0) return 0;
        const std::uint64_t done = bytesDone * std::uint64_t(steps) / bytesPlanned;
        return done > std::uint64_t(steps) ? steps : int(done);
    }
};

// Batch: a WorkProgress with what was found; Batch::Next() gives the batch
// that follows it (empty, with what carries over, such as the progress).
template <class Batch>
class CPacedBatches {
public:
    static constexpr auto kInterval = std::chrono::milliseconds(40);

    explicit CPacedBatches(std::function<void(Batch)> post) : m_post(std::move(post)) {}

    Batch& Pending() { return m_batch; }
    // Hands the batch over now, or when the interval has passed since the last.
    void Offer(bool now) {
        if (now || std::chrono::steady_clock::now() - m_lastPost >= kInterval) Post();
    }
    // What is to be read, handed over at once; how much of it has been read.
    void Planned(std::uint64_t files, std::uint64_t bytes) {
        m_batch.filesPlanned = files;
        m_batch.bytesPlanned = bytes;
        Post();
    }
    void Progress(std::uint64_t files, std::uint64_t bytes) {
        m_batch.filesDone = files;
        m_batch.bytesDone = bytes;
        Offer(false);
    }
    void Post() {
        Batch next = m_batch.Next();
        m_post(std::exchange(m_batch, std::move(next)));
        m_lastPost = std::chrono::steady_clock::now();
    }

private:
    std::function<void(Batch)> m_post;
    Batch m_batch;
    std::chrono::steady_clock::time_point m_lastPost = std::chrono::steady_clock::now();
};

}  // namespace velquor
