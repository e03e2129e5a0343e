// Fuzz target: the zip reader. The input is written to a private file, then
// opened, listed, searched and extracted into a scratch folder the way the
// browser does. Nothing may be written outside that folder, and every folder
// and file is removed again before the next input.

#include "archive/zip_entry_info.h"
#include "archive/zip_reader.h"
#include "fuzz_input.h"
#include "platform/scratch_folder.h"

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

namespace {

namespace fs = std::filesystem;

// Entries extracted per input, and the most one extracted file may hold: a
// small archive can inflate to gigabytes, which would only slow the run.
constexpr std::int64_t kEntriesExtracted = 8;
constexpr rlim_t kExtractedFileBytes = rlim_t{8} << 20;

// The private folder of this process: the input file and, while an input
// runs, its scratch folder. Removed when the process ends.
const fs::path& PrivateFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "velquor-fuzz-zip-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        // Scratch folders are made inside it, so a stray write is seen.
        setenv("TMPDIR", pattern.c_str(), 1);
        // A write past the file size limit then fails instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(PrivateFolder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

bool WriteInput(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// The number of names directly in the folder.
std::size_t CountNames(const fs::path& folder) {
    std::error_code error;
    std::size_t count = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++count;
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

private:
    rlimit m_saved{};
};

std::string SlashName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

void ListAndSearch(velquor::CZipReader& reader) {
    const std::int64_t count = reader.CountEntries();
    velquor::ZipEntryInfo info;
    std::int64_t listed = 0;
    for (bool more = reader.SeekFirst(nullptr); more; more = reader.SeekNext(nullptr)) {
        if (!reader.ReadCurrentInfo(info)) break;
        if (info.name.size() > velquor::kZipNameCapacity) __builtin_trap();
        ++listed;
    }
    // The walk stops at the count the end record gives, unless that is 0 or
    // 0xFFFF: then it runs on through the central directory while records parse.
    if (count != 0 && count != 0xFFFF && listed > count) __builtin_trap();
    if (reader.SeekEntry(count)) __builtin_trap();  // one past the last entry

    if (count > 0 && reader.ReadEntryInfo(count - 1, info)) {
        const std::string name = SlashName(info.name);
        reader.FindEntry(name.c_str(), false);
        const std::size_t slash = name.rfind('/');
        if (slash != std::string::npos) reader.FindEntry(name.c_str() + slash + 1, true);
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            for (bool more = reader.SeekFirst(name.c_str() + dot + 1); more;
                 more = reader.SeekNext(name.c_str() + dot + 1)) {}
    }
    reader.FindEntry("no such entry.txt", true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velquor::fuzz::kMaxInputBytes) return -1;
    const fs::path& folder = PrivateFolder();
    const fs::path input = folder / "input.mob";
    if (!WriteInput(input, data, size)) std::abort();

    {
        velquor::CZipReader reader;
        if (reader.OpenArchive(input.c_str())) {
            ListAndSearch(reader);
            velquor::ScratchFolder scratch;
            if (scratch.Path().empty()) std::abort();
            {
                const CFileSizeLimit limit(kExtractedFileBytes);
                std::int64_t index = 0;
                for (bool more = reader.SeekFirst(nullptr); more && index < kEntriesExtracted;
                     more = reader.SeekNext(nullptr), ++index)
                    reader.ExtractCurrent(scratch.Path().c_str(), index % 2 == 1);
            }
            // Only the input and the scratch folder may be there.
            if (CountNames(folder) != 2) __builtin_trap();
            reader.CloseArchive();
        }
    }
    fs::remove(input);
    if (CountNames(folder) != 0) __builtin_trap();  // the scratch folder went with its files
    return 0;
}
