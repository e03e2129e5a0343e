// Fuzz target: the PNG decoder through the picture loader.
#include "picture_harness.h"

#include "core/image/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velquor::fuzz::FuzzPicture(data, size, velquor::kFormatPng);
}
