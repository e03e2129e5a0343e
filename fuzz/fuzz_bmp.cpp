// Fuzz target: the BMP decoder through the picture loader.
#include "picture_harness.h"

#include "core/image/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velquor::fuzz::FuzzPicture(data, size, velquor::kFormatBmp);
}
