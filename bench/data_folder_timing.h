#pragma once
// What the benchmarks over a whole generated data folder share: times on the
// clock and of the processor, medians, and the yardstick they are measured
// against, inflating every entry of every archive once.

#include "core/archive/archive_file_functions.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <vector>

namespace velquor::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Processor time of this thread (user and system), which a busy machine
// disturbs far less than the time on the clock.
inline double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs work, adding its clock time to wall and its processor time to cpu.
template <class Work>
void Timed(std::vector<double>& wall, std::vector<double>& cpu, Work&& work) {
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    work();
    cpu.push_back(CpuSeconds() - cpuStart);
    wall.push_back(Seconds(Clock::now() - start));
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Inflates every entry of every archive once, into memory: the floor a pass
// over the archives cannot go below. Returns the bytes inflated.
inline std::uint64_t InflateEverything(const std::filesystem::path& data) {
    std::uint64_t inflated = 0;
    std::vector<char> buffer(1 << 18);
    for (const auto& item : std::filesystem::recursive_directory_iterator(data)) {
        if (item.path().extension() != ".mob") continue;
        zlib_filefunc64_def functions{};
        FillArchiveFileFunctions(functions);
        unzFile zip = unzOpen2_64(item.path().string().c_str(), &functions);
        for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
            if (unzOpenCurrentFile(zip) != UNZ_OK) continue;
            for (int got; (got = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0;)
                inflated += unsigned(got);
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
    }
    return inflated;
}

}  // namespace velquor::bench
