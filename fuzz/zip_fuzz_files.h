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

// The private folder of this process: the input file and, while an input
// runs, its scratch folder. Removed when the process ends.
inline const std::filesystem::path& PrivateFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velquor-fuzz-zip-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        // Scratch folders are made inside it, so a stray write is seen.
        setenv("TMPDIR", pattern.c_str(), 1);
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

// The number of names directly in the folder.
inline std::size_t CountNames(const std::filesystem::path& folder) {
    std::error_code error;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++count;
    return count;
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
