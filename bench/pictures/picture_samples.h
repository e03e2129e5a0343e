#pragma once
// Large BMP files of every kind for the picture benchmarks, written once into
// a folder beside the system's temporary folder so other readers (Pillow) can
// time the same files.

#include <string>
#include <vector>

namespace velquor::bench {

struct BmpSample {
    std::string kind;  // "pal1", "pal4", "pal8", "rle8", "rle4", "rgb16-565", "rgb24", "rgb32bf"
    std::string path;
};

// The folder: $VELQUOR_BENCH_PICTURES, else <temp>/velquor-bench-pictures.
std::string SampleFolder();

// Writes (or reuses) side x side samples of each kind.
std::vector<BmpSample> BmpSamples(int side = 4096);

}  // namespace velquor::bench
