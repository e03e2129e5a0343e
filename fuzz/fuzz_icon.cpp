// Fuzz target: the icon decoder through the picture loader.
#include "picture_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velquor::fuzz::FuzzPicture(data, size, velquor::kFormatIcon);
}
