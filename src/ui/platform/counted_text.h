#pragma once
// A count with its noun: "1 hit", "2 hits".

#include <QString>

#include <cstdint>

namespace velquor {

// The count, a space and one (for exactly 1) or many.
QString CountedText(std::uint64_t count, const char* one, const char* many);

}  // namespace velquor
