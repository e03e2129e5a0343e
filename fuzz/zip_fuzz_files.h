#pragma once
// What the zip fuzz targets share: a private folder for the input file and
// the scratch folders, and a limit on the size of the files they extract.

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace velquor::fuzz {

// The most one extracted file may hold: a small archive can inflate to
// gigabytes, which would only slow the run.
inline constexpr rlim_t kExtractedFileBytes = rlim_t{8} << 20;

// Scratch folders are made this deep inside the private folder, so that an
// entry climbing out of one with a few "..\" still lands where it is seen.
inline constexpr const char* kScratchParent = "1/2/3/4/5/6/7/8";

// The private folder of this process: the input file and, while an input
// runs, its scratch folder (below kScratchParent). Removed when the process ends.
inline const std::filesystem::path& PrivateFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velquor-fuzz-zip-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const std::filesystem::path parent = std::filesystem::path(pattern) / kScratchParent;
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error) std::abort();
        setenv("TMPDIR", parent.c_str(), 1);
        // A write past the file size limit then fails instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(PrivateFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline bool WriteInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// True when the private folder holds, at any depth, only the input file, the
// folders down to kScratchParent and, when one is given, the scratch folder
// with what is in it. Links are not followed.
inline bool OnlyInputAndScratch(const std::filesystem::path& input, const std::string& scratch) {
    const std::string parent = (PrivateFolder() / kScratchParent).string() + "/";
    const std::string scratchPrefix = scratch + "/";
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(PrivateFolder(), error), end;
    for (; !error && it != end; it.increment(error)) {
        if (it->path() == input) continue;
        const std::string name = it->path().string();
        const bool onTheWay = parent.compare(0, name.size() + 1, name + "/") == 0 && !it->is_symlink();
        const bool inScratch = !scratch.empty() && (name == scratch || name.rfind(scratchPrefix, 0) == 0);
        if (!onTheWay && !inScratch) return false;
    }
    return !error;
}

// Limits the size of every file written while it lives.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = std::min(bytes, m_saved.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~CFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
};

}  // namespace velquor::fuzz
