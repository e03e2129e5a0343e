#include "core/platform/scratch_folder.h"

#include "core/platform/file_system.h"
#include "core/platform/native_path.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#else
#include <unistd.h>
#endif

namespace velquor {

#ifdef _WIN32
namespace {
constexpr const char* kScratchRoot = "C:\\VelquorTemp";
}
#endif

ScratchFolder::ScratchFolder() {
#ifdef _WIN32
    // Every run, the window's and each command's, gets a folder of its own in
    // C:\VelquorTemp: one run's end must not take the files another has open.
    if (!MakeFolder(kScratchRoot)) return;
    static std::atomic<unsigned> made{0};
    const std::string stem = std::string(kScratchRoot) + "\\" + std::to_string(GetCurrentProcessId()) + ".";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string folder = stem + std::to_string(made++);
        std::error_code error;
        // True only for a folder this call made, never one left by an earlier run.
        if (std::filesystem::create_directory(folder, error)) {
            m_path = folder;
            return;
        }
        if (error) return;
    }
#else
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velquor-XXXXXX";
    if (mkdtemp(pattern.data())) m_path = pattern;  // mkdtemp makes it 0700
#endif
}

ScratchFolder::~ScratchFolder() { Remove(); }

void ScratchFolder::Remove() {
    if (m_path.empty()) return;
    std::error_code ignored;
    // remove_all deletes links themselves, never what they point to.
    std::filesystem::remove_all(ToNativePath(m_path), ignored);
#ifdef _WIN32
    // The shared folder goes with the last run's own; while another run's is in it, it stays.
    std::filesystem::remove(kScratchRoot, ignored);
#endif
    m_path.clear();
}

}  // namespace velquor
