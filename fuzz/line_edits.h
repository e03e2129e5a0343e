#pragma once
// A copy of a document as a mod makes one: a few line edits of it (lines
// dropped, repeated, swapped, a byte changed), chosen by parameters taken
// from the input's last bytes, so the two stay alike.

#include "fuzz_input.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace velquor::fuzz {

inline std::string EditedLines(const std::string& input, CTailParameters& parameters) {
    std::vector<std::string> lines = LinesWithEnds(input);
    const int edits = parameters.InRange(0, 6);
    for (int i = 0; i < edits && !lines.empty(); ++i) {
        const std::size_t at = parameters.Next32() % lines.size();
        const std::size_t other = parameters.Next32() % lines.size();
        switch (parameters.NextByte() % 4) {
        case 0: lines.erase(lines.begin() + std::ptrdiff_t(at)); break;
        case 1: lines.insert(lines.begin() + std::ptrdiff_t(at), lines[other]); break;
        case 2: std::swap(lines[at], lines[other]); break;
        default:
            if (!lines[at].empty()) lines[at][parameters.Next32() % lines[at].size()] = char(parameters.NextByte());
        }
    }
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

}  // namespace velquor::fuzz
