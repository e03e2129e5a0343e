// Fuzz target: the archive index against minizip's own walk. The input is
// written to a private file and read both ways; the reader, going through the
// index, must open what minizip opens and refuse what it refuses, and give the
// same entries, fields and positions, find the same entries by name (with and
// without the index's lookup tables) and extract the same data.

#include "fuzz_input.h"
#include "minizip_walk.h"
#include "zip_fuzz_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velquor::fuzz::kMaxInputBytes) return -1;
    const std::filesystem::path& folder = velquor::fuzz::PrivateFolder();
    const std::filesystem::path input = folder / "input.mob";
    if (!velquor::fuzz::WriteInput(input, data, size)) std::abort();

    velquor::test::ComparisonLimits limits;
    // Each lookup walks the directory with minizip, which on a hostile
    // directory reads thousands of bytes a record: a few entries' names do.
    limits.entriesLookedUp = 8;
    limits.dataLimit = velquor::fuzz::kExtractedFileBytes;
    limits.scratchFolder = (folder / "scratch").string();
    std::string difference;
    {
        const velquor::fuzz::CFileSizeLimit limit(velquor::fuzz::kExtractedFileBytes);
        difference = velquor::test::DifferenceFromMinizip(input.string(), limits);
    }
    if (!difference.empty()) {
        std::fprintf(stderr, "the index differs from minizip: %s\n", difference.c_str());
        __builtin_trap();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder / "scratch", ignored);
    std::filesystem::remove(input, ignored);
    return 0;
}
