/*
 * Compares two texts line by line. DiffLines gives each distinct line a number and hands both
 * number sequences to DiffSequences. DiffSequences has CLineDiffer mark, in two caller-owned flag
 * vectors, every item outside the common subsequence it finds. It then walks both flag vectors
 * together, turning each run of marked items into a LineBlock. CLineDiffer splits a stretch where
 * a shortest edit path crosses its middle and recurses on both halves.
 */
#include "core/text/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace velquor {
namespace {

// Work allowed for one search of a middle path, in steps along diagonals
// times their count: beyond it the stretch counts as changed throughout.
constexpr std::uint64_t kSearchBudget = 200'000'000;

// Myers' linear-space search over two sequences of line numbers, marking the
// lines that are not part of the longest common subsequence it finds.
class CLineDiffer {
public:
    // The flag vectors must already hold one entry per item of a and of b; the differ only ever
    // sets entries to 1.
    CLineDiffer(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::vector<char>& changedA,
                std::vector<char>& changedB)
        : m_a(a), m_b(b), m_changedA(changedA), m_changedB(changedB) {}

    void Compare(std::size_t aLo, std::size_t aHi, std::size_t bLo, std::size_t bHi) {
        while (aLo < aHi && bLo < bHi && m_a[aLo] == m_b[bLo]) ++aLo, ++bLo;
        while (aLo < aHi && bLo < bHi && m_a[aHi - 1] == m_b[bHi - 1]) --aHi, --bHi;
        // Once one side is used up, all that is left of the other was added or removed.
        if (aLo == aHi || bLo == bHi) {
            MarkChanged(aLo, aHi, bLo, bHi);
            return;
        }
        std::size_t x = 0, y = 0;
        // A split at either corner would hand the same stretch to the next call and recurse
        // without end. That case, like a failed search, marks the whole stretch changed.
        if (!MiddleSplit(aLo, aHi, bLo, bHi, x, y) || (x == aLo && y == bLo) || (x == aHi && y == bHi)) {
            MarkChanged(aLo, aHi, bLo, bHi);
            return;
        }
        Compare(aLo, x, bLo, y);
        Compare(x, aHi, y, bHi);
    }

private:
    void MarkChanged(std::size_t aLo, std::size_t aHi, std::size_t bLo, std::size_t bHi) {
        std::fill(m_changedA.begin() + std::ptrdiff_t(aLo), m_changedA.begin() + std::ptrdiff_t(aHi), 1);
        std::fill(m_changedB.begin() + std::ptrdiff_t(bLo), m_changedB.begin() + std::ptrdiff_t(bHi), 1);
    }

    // Where a shortest edit path of the two stretches crosses its middle; false
    // when finding it would exceed the budget.
    bool MiddleSplit(std::size_t aLo, std::size_t aHi, std::size_t bLo, std::size_t bHi, std::size_t& splitX,
                     std::size_t& splitY) {
        // n and m are both at least 1 here, because Compare returns first when either stretch is
        // empty. So n + m is never zero in the division below.
        const std::int64_t n = std::int64_t(aHi - aLo), m = std::int64_t(bHi - bLo);
        const std::int64_t maxD = (n + m + 1) / 2;
        // For n + m = 40,000 the budget allows 5,000 steps, under maxD's 20,000. Below 20,000
        // items in all, budgetD is never under maxD and never stops the search.
        const std::int64_t budgetD = std::max<std::int64_t>(64, std::int64_t(kSearchBudget / std::uint64_t(n + m)));
        // Diagonal k is stored at index offset + k. The arrays reach one diagonal past ±maxD,
        // which the reads at at - 1 and at + 1 need.
        const std::int64_t offset = maxD + 1;
        std::vector<std::int64_t> forward(std::size_t(2 * maxD + 3), -1), backward(std::size_t(2 * maxD + 3), -1);
        // Seeding diagonal 1 with 0 lets the first step (d = 0, k = 0) start at x = 0 through the
        // k == -d branch.
        forward[std::size_t(offset + 1)] = 0;
        backward[std::size_t(offset + 1)] = 0;
        const std::int64_t delta = n - m;
        // When n - m is odd the two paths can first meet during a forward step, and when it is
        // even during a backward one. So the overlap test runs in only that pass.
        const bool front = (delta % 2) != 0;
        std::int64_t k1start = 0, k1end = 0, k2start = 0, k2end = 0;
        const auto a = [&](std::int64_t i) { return m_a[aLo + std::size_t(i)]; };
        const auto b = [&](std::int64_t i) { return m_b[bLo + std::size_t(i)]; };
        for (std::int64_t d = 0; d < maxD; ++d) {
            if (d > budgetD) return false;
            for (std::int64_t k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
                const std::int64_t at = offset + k1;
                // The path comes down from diagonal k + 1 (an insertion) or right from k - 1 (a
                // deletion), whichever reached further. The edges of the sweep have only one
                // choice.
                std::int64_t x1 = (k1 == -d || (k1 != d && forward[std::size_t(at - 1)] < forward[std::size_t(at + 1)]))
                                      ? forward[std::size_t(at + 1)]
                                      : forward[std::size_t(at - 1)] + 1;
                std::int64_t y1 = x1 - k1;
                while (x1 < n && y1 < m && a(x1) == b(y1)) ++x1, ++y1;
                forward[std::size_t(at)] = x1;
                // A path past the right edge makes every larger diagonal useless for later steps;
                // a path past the bottom edge does the same for every smaller one.
                if (x1 > n) {
                    k1end += 2;
                } else if (y1 > m) {
                    k1start += 2;
                } else if (front) {
                    // Backward diagonal delta - k1 is the same line as forward diagonal k1,
                    // counted from the far corner. The paths overlap once x1 reaches n minus the
                    // backward distance.
                    const std::int64_t other = offset + delta - k1;
                    if (other >= 0 && other < std::int64_t(backward.size()) && backward[std::size_t(other)] != -1 &&
                        x1 >= n - backward[std::size_t(other)]) {
                        splitX = aLo + std::size_t(x1);
                        splitY = bLo + std::size_t(y1);
                        return true;
                    }
                }
            }
            for (std::int64_t k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
                const std::int64_t at = offset + k2;
                std::int64_t x2 =
                    (k2 == -d || (k2 != d && backward[std::size_t(at - 1)] < backward[std::size_t(at + 1)]))
                        ? backward[std::size_t(at + 1)]
                        : backward[std::size_t(at - 1)] + 1;
                std::int64_t y2 = x2 - k2;
                while (x2 < n && y2 < m && a(n - x2 - 1) == b(m - y2 - 1)) ++x2, ++y2;
                backward[std::size_t(at)] = x2;
                if (x2 > n) {
                    k2end += 2;
                } else if (y2 > m) {
                    k2start += 2;
                } else if (!front) {
                    const std::int64_t other = offset + delta - k2;
                    if (other >= 0 && other < std::int64_t(forward.size()) && forward[std::size_t(other)] != -1) {
                        const std::int64_t x1 = forward[std::size_t(other)];
                        // Diagonal k is x - y, so the forward point's y follows from its x. That
                        // point becomes the split, as in the forward pass.
                        const std::int64_t y1 = x1 - (other - offset);
                        if (x1 >= n - x2) {
                            splitX = aLo + std::size_t(x1);
                            splitY = bLo + std::size_t(y1);
                            return true;
                        }
                    }
                }
            }
        }
        return false;
    }

    // These are references to the caller's vectors, so the vectors must outlive Compare.
    const std::vector<std::uint32_t>& m_a;
    const std::vector<std::uint32_t>& m_b;
    std::vector<char>& m_changedA;
    std::vector<char>& m_changedB;
};

}  // namespace

// For u"a\n\rb", the LF and the lone CR each end a line, giving "a", "" and "b" with
// endsWithLineEnd false. The views point into text.
TextLines SplitLines(std::u16string_view text) {
    TextLines result;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        result.lines.push_back(text.substr(begin, i - begin));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        begin = i + 1;
    }
    if (begin < text.size()) result.lines.push_back(text.substr(begin));
    else result.endsWithLineEnd = !text.empty();
    return result;
}

std::vector<LineBlock> DiffLines(const std::vector<std::u16string_view>& original,
                                 const std::vector<std::u16string_view>& changed) {
    // Each distinct line becomes a number, so the search compares numbers.
    std::unordered_map<std::u16string_view, std::uint32_t> numbers;
    const auto number = [&numbers](std::u16string_view line) {
        // emplace keeps the number an existing line already has. For a new line, the size read
        // before inserting is the next free number.
        return numbers.emplace(line, std::uint32_t(numbers.size())).first->second;
    };
    std::vector<std::uint32_t> a, b;
    a.reserve(original.size());
    b.reserve(changed.size());
    for (std::u16string_view line : original) a.push_back(number(line));
    for (std::u16string_view line : changed) b.push_back(number(line));
    return DiffSequences(a, b);
}

std::vector<LineBlock> DiffSequences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::vector<char> changedA(a.size(), 0), changedB(b.size(), 0);
    CLineDiffer(a, b, changedA, changedB).Compare(0, a.size(), 0, b.size());

    // Unchanged items pair up in order; each run of changed items between them is a block.
    std::vector<LineBlock> blocks;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // For a = 1 2 3 and b = 1 4 3, only the middle items are marked, and the walk gives the
        // one block {1, 1, 1, 1}.
        if (i < a.size() && j < b.size() && !changedA[i] && !changedB[j]) {
            ++i, ++j;
            continue;
        }
        LineBlock block{i, 0, j, 0};
        while (i < a.size() && changedA[i]) ++i, ++block.originalCount;
        while (j < b.size() && changedB[j]) ++j, ++block.changedCount;
        if (block.originalCount == 0 && block.changedCount == 0) {
            // Unchanged items left on one side only cannot pair up; they differ.
            block.originalCount = a.size() - i;
            block.changedCount = b.size() - j;
            i = a.size();
            j = b.size();
        }
        blocks.push_back(block);
    }
    return blocks;
}

}  // namespace velquor
