#include "browser/archive_entry_walk.h"

#include "archive/zip_reader.h"

#include <chrono>
#include <thread>
#include <utility>

namespace velquor {

std::string LoadingText(const std::string& itemText, std::int64_t index, std::int64_t count) {
    return itemText + " - Loading... (" + std::to_string(index) + " / " + std::to_string(count) + ")";
}

bool WalkArchiveEntries(const std::string& archivePath, const std::atomic<bool>& stop, CListingSink& sink,
                        std::size_t maxBatchNames) {
    CZipReader reader;
    if (!reader.OpenArchive(archivePath.c_str())) return false;
    const std::int64_t count = reader.CountEntries();
    sink.Opened(count);

    std::vector<ListingSegment> batch;
    std::size_t batchNames = 0;
    const auto flush = [&] {
        if (batch.empty()) return;
        sink.Deliver(std::move(batch));
        batch.clear();
        batchNames = 0;
    };

    // One pass: entry i is the one reached after i steps from the first, as
    // reading by index would find it. When a step fails, every later index
    // fails too, so the walk ends there.
    ZipEntryInfo info;
    bool positioned = reader.SeekFirst(nullptr);
    for (std::int64_t i = 0; i < count && positioned; ++i) {
        if (stop.load(std::memory_order_relaxed)) return true;
        if (i % kListingProgressStep == 0) {
            if (i > 0 && batchNames >= maxBatchNames) {
                // A full batch waits for the one before it, so the receiver
                // never has more than one queued and its thread gets a turn.
                if (sink.Busy()) sink.Waiting();
                while (sink.Busy()) {
                    if (stop.load(std::memory_order_relaxed)) return true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                flush();
            } else if (i > 0 && !sink.Busy()) {
                flush();
            }
            batch.push_back({i, {}});
        }
        if (reader.ReadCurrentInfo(info) && !info.name.empty() && info.name.back() != '\\') {
            batch.back().names.push_back(info.name);
            ++batchNames;
        }
        positioned = reader.SeekNext(nullptr);
    }
    flush();
    reader.CloseArchive();
    if (!stop.load(std::memory_order_relaxed)) sink.Finished();
    return true;
}

}  // namespace velquor
