// Fuzz target: reading the game's install folder from a Wine prefix's
// system.reg, which the lookup reads from every prefix it finds below HOME.

#include "core/platform/install_folder.h"
#include "fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velquor;
    if (size > fuzz::kMaxInputBytes) return -1;
    const auto folder = ReadInstallFolderFromRegistryText(std::string_view(reinterpret_cast<const char*>(data), size));
    // A folder is never empty, never holds a NUL, and fits the registry's room.
    if (folder &&
        (folder->empty() || folder->find('\0') != std::string_view::npos || folder->size() >= kInstallValueCapacity))
        __builtin_trap();
    return 0;
}
