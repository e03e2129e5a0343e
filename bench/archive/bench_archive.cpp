// Opening one entry of a big archive the way the window does, with and
// without the index its listing kept: open, find the entry by name, extract
// it. The archive is the one compare_with_unzip.py makes (VELQUOR_BENCH_ARCHIVE).
#include "core/archive/entry_extraction.h"
#include "core/archive/zip_reader.h"
#include "core/platform/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using velquor::CArchiveIndex;
using velquor::CZipReader;
using velquor::ExtractEntryByName;

std::string ArchivePath() {
    const char* path = std::getenv("VELQUOR_BENCH_ARCHIVE");
    return path ? path : "/tmp/velquor-bench/many-100000.mob";
}

// The last entry of the archive made by compare_with_unzip.py.
constexpr const char* kLastEntry = "data/pictures/entry_099999.txt";

void OpenFindExtract(benchmark::State& state, bool keptIndex) {
    const std::string archive = ArchivePath();
    std::shared_ptr<const CArchiveIndex> kept;
    if (keptIndex) {
        CZipReader listing;
        if (!listing.OpenArchive(archive.c_str())) {
            state.SkipWithError("cannot open the archive; run compare_with_unzip.py first");
            return;
        }
        kept = listing.Index();
        kept->PrepareLookups();  // as the listing does before it finishes
    }
    velquor::ScratchFolder scratch;
    for (auto _ : state) {
        if (ExtractEntryByName(archive, kLastEntry, scratch.Path(), false, kept).outcome !=
            velquor::ExtractionOutcome::Extracted) {
            state.SkipWithError("cannot open, find or extract the entry");
            return;
        }
    }
}

void Listing(benchmark::State& state) {
    const std::string archive = ArchivePath();
    for (auto _ : state) {
        CZipReader reader;
        if (!reader.OpenArchive(archive.c_str())) {
            state.SkipWithError("cannot open the archive");
            return;
        }
        const std::shared_ptr<const CArchiveIndex> index = reader.Index();
        std::string name;
        std::size_t names = 0;
        for (std::int64_t i = 0; i < index->Count(); ++i) names += index->ReadName(i, name);
        index->PrepareLookups();
        benchmark::DoNotOptimize(names);
    }
}

}  // namespace

BENCHMARK_CAPTURE(OpenFindExtract, without_index, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenFindExtract, with_kept_index, true)->Unit(benchmark::kMillisecond);
BENCHMARK(Listing)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
