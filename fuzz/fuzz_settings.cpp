// Fuzz target: velquor-cli's reader of the folder remembered in the window's
// settings file.

#include "cli/cli_settings.h"
#include "fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velquor::fuzz::kMaxInputBytes) return -1;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto folder = velquor::cli::ReadRememberedFolder(text);
    // Unescaping never lengthens a value beyond three bytes per input byte.
    if (folder && folder->size() > 3 * size) __builtin_trap();
    return 0;
}
