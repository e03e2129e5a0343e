// Runs a fuzz target over every file of its seed folders (or the files given),
// so the seeds can be replayed under the sanitizers without libFuzzer. A folder
// that is not there (the shared corpus is optional) is skipped with a message;
// when none is there the replay reports itself skipped (exit status 77), and
// when folders are there but hold no input it fails: it would test nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Present in sanitizer builds: lets the replay refuse huge allocations as
// libFuzzer's -malloc_limit_mb does, so an input that once asked for gigabytes
// fails the replay if it ever does again.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*)) __attribute__((weak));

namespace {

int ReplayFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Named first, so a sanitizer report below it says which input it was.
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

// The largest single allocation a target may make (the picture limits allow 1 GiB buffers).
constexpr std::size_t kMaxAllocationBytes = std::size_t{1100} << 20;

void OnMalloc(const volatile void*, std::size_t size) {
    if (size <= kMaxAllocationBytes) return;
    std::fprintf(stderr, "allocation of %zu bytes is over the replay's limit\n", size);
    std::abort();
}

}  // namespace

// What CTest takes for a skipped test (SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

int main(int argc, char** argv) {
    if (__sanitizer_install_malloc_and_free_hooks) __sanitizer_install_malloc_and_free_hooks(OnMalloc, nullptr);
    int failures = 0;
    std::size_t count = 0;
    bool anyThere = false;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        std::error_code error;
        if (!std::filesystem::exists(arg, error)) {
            std::printf("skipped %s: not there\n", arg.c_str());
            continue;
        }
        anyThere = true;
        if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());  // the same order on every run
            for (const auto& file : files) {
                failures += ReplayFile(file);
                ++count;
            }
        } else {
            failures += ReplayFile(arg);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    if (!anyThere) {
        std::printf("skipped: none of the seed folders is there\n");
        return kSkipped;
    }
    if (count == 0) {
        std::fprintf(stderr, "no input was replayed: the seed folders are empty\n");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
