// Which copy the game reads, against the listing it follows: an archive of
// 100,000 small entries in nested folders with 1,000 loose overrides beside
// it (half of them differing), listed as the tree's worker lists it, with and
// without working out the overrides.

#include "core/archive/kept_archive_indexes.h"
#include "core/gamedata/archive_entry_walk.h"
#include "core/gamedata/override_marks.h"
#include "core/platform/native_path.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 100000;
constexpr int kOverrides = 1000;

// The data folder, made once by make_data.py: <folder>/Big.mob and the loose copies below <folder>.
fs::path DataFolder() {
    const char* given = std::getenv("VELQUOR_BENCH_OVERRIDES");
    const fs::path folder = given ? fs::path(given) : fs::temp_directory_path() / "velquor-bench-overrides";
    if (!fs::exists(folder / "Big.mob")) {
        const std::string command = "python3 '" VELQUOR_BENCH_SOURCE "/make_data.py' '" + folder.string() + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not make %s\n", folder.c_str());
    }
    return folder;
}

// The archive as the tree names it: a native folder in the program's form.
std::string ArchiveTreePath() { return velquor::FromNativePath((DataFolder() / "Big.mob").string()).value_or(""); }

class CCountingSink : public velquor::CListingSink {
public:
    explicit CCountingSink(velquor::CKeptArchiveIndexes* kept = nullptr) : m_kept(kept) {}
    void Opened(std::int64_t) override {}
    // As the window does: the listing's index is kept for what follows.
    void Indexed(std::shared_ptr<const velquor::CArchiveIndex> index) override {
        if (m_kept) m_kept->Keep(std::move(index));
    }
    void Deliver(std::vector<velquor::ListingSegment> segments) override {
        for (const auto& segment : segments) names += segment.names.size();
    }
    void Finished() override {}
    std::size_t names = 0;

private:
    velquor::CKeptArchiveIndexes* m_kept;
};

void Listing(benchmark::State& state) {
    const std::string archive = ArchiveTreePath();
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        CCountingSink sink;
        velquor::WalkArchiveEntries(archive, stop, sink);
        if (sink.names != kEntries) state.SkipWithError("not every entry listed");
    }
}

void ListingThenOverrides(benchmark::State& state) {
    const std::string archive = ArchiveTreePath();
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        velquor::CKeptArchiveIndexes kept;
        CCountingSink sink(&kept);
        velquor::WalkArchiveEntries(archive, stop, sink);
        const auto overrides = velquor::FindEntryOverrides(archive, stop, &kept);
        if (overrides.size() != kOverrides) state.SkipWithError("not every override found");
    }
}

// What the overrides add to a listing whose index is kept: the finding alone.
void OverridesOfAListedArchive(benchmark::State& state) {
    const std::string archive = ArchiveTreePath();
    const std::atomic<bool> stop{false};
    velquor::CKeptArchiveIndexes kept;
    CCountingSink sink(&kept);
    velquor::WalkArchiveEntries(archive, stop, sink);
    for (auto _ : state) {
        const auto overrides = velquor::FindEntryOverrides(archive, stop, &kept);
        if (overrides.size() != kOverrides) state.SkipWithError("not every override found");
    }
}

void OverridesCompared(benchmark::State& state) {
    const std::string archive = ArchiveTreePath();
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        auto overrides = velquor::FindEntryOverrides(archive, stop);
        velquor::CompareOverrides(overrides, stop);
        benchmark::DoNotOptimize(overrides.data());
    }
}

}  // namespace

BENCHMARK(Listing)->Unit(benchmark::kMillisecond);
BENCHMARK(ListingThenOverrides)->Unit(benchmark::kMillisecond);
BENCHMARK(OverridesOfAListedArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(OverridesCompared)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
