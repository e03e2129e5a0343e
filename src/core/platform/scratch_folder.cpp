#include "core/platform/scratch_folder.h"

#include "core/platform/file_system.h"
#include "core/platform/native_path.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace velquor {

ScratchFolder::ScratchFolder() {
#ifdef _WIN32
    // The one fixed folder; made here, so that Path() names a folder that exists.
    const std::string folder = "C:\\VelquorTemp";
    if (MakeFolder(folder)) m_path = folder;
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
#ifndef _WIN32
    m_path.clear();
#endif
}

}  // namespace velquor
