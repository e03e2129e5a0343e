#pragma once
// What every fuzz target shares: the largest input it takes, and a reader of
// small parameters taken from the end of an input so that the front can stay
// a whole file (a picture, an archive) that seeds can give as it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velquor::fuzz {

// Larger inputs are refused at once: every parser here holds its file in
// memory, and a big input only slows the run without reaching new code.
inline constexpr std::size_t kMaxInputBytes = std::size_t{4} << 20;

// Reads integers from the last bytes of an input, backwards; zeros once they
// run out. The bytes it reads stay part of the input for the parser too.
class CTailParameters {
public:
    CTailParameters(const std::uint8_t* data, std::size_t size) : m_data(data), m_left(size) {}

    std::uint32_t Next32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | NextByte();
        return value;
    }
    std::uint8_t NextByte() { return m_left > 0 ? m_data[--m_left] : 0; }
    // A value in [low, high].
    int InRange(int low, int high) {
        const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{high} - low) + 1;
        return static_cast<int>(low + static_cast<std::int64_t>(Next32() % span));
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_left;
};

// The lines of a text with their line ends, so that joining them gives it back.
inline std::vector<std::string> LinesWithEnds(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        lines.push_back(text.substr(begin, i + 1 - begin));
        begin = i + 1;
    }
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

}  // namespace velquor::fuzz
