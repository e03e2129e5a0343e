#include "core/gamedata/archive_entry_walk.h"

#include "core/archive/zip_reader.h"

#include <chrono>
#include <thread>
#include <utility>

namespace velquor {

std::string LoadingText(const std::string& itemText, std::int64_t index, std::int64_t count) {
    return itemText + " - Loading... (" + std::to_string(index) + " / " + std::to_string(count) + ")";
}

bool WalkArchiveEntries(const std::string& archivePath, const std::atomic<bool>& stop, CListingSink& sink,
                        std::size_t maxBatchNames) {
    std::shared_ptr<const CArchiveIndex> index;
    {
        // Opened as entry opening opens it, so that what lists also opens;
        // the listing itself needs only the index.
        CZipReader reader;
        if (!reader.OpenArchive(archivePath.c_str())) return false;
        index = reader.Index();
    }
    const std::int64_t count = index->Count();
    sink.Opened(count);
    sink.Indexed(index);

    std::vector<ListingSegment> batch;
    std::size_t batchNames = 0;
    const auto flush = [&] {
        if (batch.empty()) return;
        sink.Deliver(std::move(batch));
        batch.clear();
        batchNames = 0;
    };

    std::string name;
    for (std::int64_t i = 0; i < count; ++i) {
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
        if (index->ReadName(i, name) && !name.empty() && name.back() != '\\') {
            batch.back().names.push_back(name);
            ++batchNames;
        }
    }
    flush();
    if (stop.load(std::memory_order_relaxed)) return true;
    // Made here, off the window's thread, for the entries opened later by name.
    index->PrepareLookups();
    sink.Finished();
    return true;
}

}  // namespace velquor
