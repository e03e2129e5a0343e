#pragma once
// A comparison of two texts line by line: the smallest set of lines to take
// out of the first and put into the second (the standard line diff), as a
// list of changed blocks.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velquor {

struct TextLines {
    std::vector<std::u16string_view> lines;  // without their line ends
    bool endsWithLineEnd = false;            // the last line has a line end after it
};

// The lines of a text, split at CR LF, CR and LF as the text view splits them.
TextLines SplitLines(std::u16string_view text);

// A block of lines that differs: original lines [originalBegin, +originalCount)
// stand where the changed text has [changedBegin, +changedCount). A count of 0
// means lines were only added or only removed there.
struct LineBlock {
    std::size_t originalBegin = 0;
    std::size_t originalCount = 0;
    std::size_t changedBegin = 0;
    std::size_t changedCount = 0;
};

// The differing blocks in order; none when the lines are equal. Each block is
// as small as the standard algorithm makes it, except where the texts differ
// in so many places that finding the least would take too long: a stretch of
// them is then given as one block.
std::vector<LineBlock> DiffLines(const std::vector<std::u16string_view>& original,
                                 const std::vector<std::u16string_view>& changed);

// The same over sequences of numbers that stand for items (equal numbers,
// equal items): the blocks of items that differ between a, the original,
// and b, the changed sequence.
std::vector<LineBlock> DiffSequences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

}  // namespace velquor
