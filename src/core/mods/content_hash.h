#pragma once
// What tells two versions of a file apart: the SHA-256 of its bytes, as 64
// lower-case hexadecimal digits.

#include <string>
#include <string_view>

namespace velquor {

std::string ContentHash(std::string_view bytes);

}  // namespace velquor
