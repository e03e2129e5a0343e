/*
 * Tests SplitLines, which cuts UTF-16 text at CR LF, LF or lone CR, and DiffLines, which turns two
 * line lists into LineBlocks, each replacing originalCount lines at originalBegin with
 * changedCount lines at changedBegin. Apply rebuilds the changed list from the original and the
 * blocks, and CommonLength gives the longest common subsequence. Together they let random edits
 * check that the blocks are both correct and minimal. A large input that differs everywhere checks
 * only correctness.
 */
#include "core/text/line_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace velquor {
namespace {

// The views point into lines, which must outlive the returned vector.
std::vector<std::u16string_view> Views(const std::vector<std::u16string>& lines) {
    return std::vector<std::u16string_view>(lines.begin(), lines.end());
}

// The changed lines made from the original ones and the blocks.
std::vector<std::u16string> Apply(const std::vector<std::u16string>& original,
                                  const std::vector<std::u16string>& changed, const std::vector<LineBlock>& blocks) {
    // Expects the blocks sorted by originalBegin and not overlapping; the original lines between
    // blocks are copied unchanged.
    std::vector<std::u16string> out;
    // The first original line not yet copied or replaced.
    std::size_t at = 0;
    for (const LineBlock& block : blocks) {
        out.insert(out.end(), original.begin() + std::ptrdiff_t(at),
                   original.begin() + std::ptrdiff_t(block.originalBegin));
        out.insert(out.end(), changed.begin() + std::ptrdiff_t(block.changedBegin),
                   changed.begin() + std::ptrdiff_t(block.changedBegin + block.changedCount));
        at = block.originalBegin + block.originalCount;
    }
    out.insert(out.end(), original.begin() + std::ptrdiff_t(at), original.end());
    return out;
}

// The length of the longest common subsequence, by the textbook table.
std::size_t CommonLength(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b) {
    // table[i][j] is the common length of the first i lines of a and the first j of b; the table
    // takes (a+1)*(b+1) entries, fine for the random rounds of under 50 lines.
    std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1 : std::max(table[i - 1][j], table[i][j - 1]);
    return table[a.size()][b.size()];
}

TEST(SplitLines, AtEveryKindOfLineEnd) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> lines;
        bool endsWithLineEnd;
    } cases[] = {
        {u"", {}, false},         {u"a", {u"a"}, false},       {u"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}, false},
        {u"a\r\n", {u"a"}, true}, {u"\n\n", {u"", u""}, true}, {u"a\r\r\nb", {u"a", u"", u"b"}, false},
    };
    // "a\r\r\nb" gives a, "", b: a lone CR ends a line and the CR LF after it counts once. A final
    // line end sets endsWithLineEnd and adds no empty last line, so "\n\n" gives two empty lines.
    for (const Case& c : cases) {
        const TextLines split = SplitLines(c.text);
        EXPECT_EQ(split.lines, Views(c.lines));
        EXPECT_EQ(split.endsWithLineEnd, c.endsWithLineEnd);
    }
}

TEST(DiffLines, BlocksOfTypicalChanges) {
    struct Case {
        const char* name;
        std::vector<std::u16string> original, changed;
        std::vector<LineBlock> blocks;
    } cases[] = {
        {"same", {u"a", u"b"}, {u"a", u"b"}, {}},
        {"one changed", {u"a", u"b", u"c"}, {u"a", u"B", u"c"}, {{1, 1, 1, 1}}},
        {"added at the end", {u"a"}, {u"a", u"b", u"c"}, {{1, 0, 1, 2}}},
        {"removed at the start", {u"a", u"b", u"c"}, {u"c"}, {{0, 2, 0, 0}}},
        {"two apart",
         {u"a", u"b", u"c", u"d", u"e"},
         {u"x", u"b", u"c", u"d", u"e", u"f"},
         {{0, 1, 0, 1}, {5, 0, 5, 1}}},
        {"all new", {u"a"}, {u"b"}, {{0, 1, 0, 1}}},
        {"from nothing", {}, {u"a"}, {{0, 0, 0, 1}}},
    };
    // In "two apart" x replaces a at 0, and f is an insertion: originalCount 0 at original index
    // 5, changed index 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LineBlock> blocks = DiffLines(Views(c.original), Views(c.changed));
        ASSERT_EQ(blocks.size(), c.blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].originalBegin, c.blocks[i].originalBegin);
            EXPECT_EQ(blocks[i].originalCount, c.blocks[i].originalCount);
            EXPECT_EQ(blocks[i].changedBegin, c.blocks[i].changedBegin);
            EXPECT_EQ(blocks[i].changedCount, c.blocks[i].changedCount);
        }
    }
}

// On random edits the blocks turn the original into the changed lines and keep
// as many lines as the longest common subsequence has.
TEST(DiffLines, RandomEditsAreMinimalAndReproduceTheChangedLines) {
    // A fixed seed makes every round reproducible from its number.
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        // Up to 39 lines, each one of five letters, so lines repeat often and many diffs are
        // possible.
        std::vector<std::u16string> original(random() % 40);
        for (auto& line : original) line = std::u16string(1, char16_t(u'a' + random() % 5));
        std::vector<std::u16string> changed = original;
        // Up to nine edits, each a removal, an inserted "n" or a line replaced by "x"; neither
        // letter appears in the original lines.
        for (unsigned edits = random() % 10; edits > 0; --edits) {
            const unsigned kind = random() % 3;
            if (kind == 0 && !changed.empty())
                changed.erase(changed.begin() + std::ptrdiff_t(random() % changed.size()));
            else if (kind == 1)
                changed.insert(changed.begin() + std::ptrdiff_t(random() % (changed.size() + 1)),
                               std::u16string(1, u'n'));
            else if (!changed.empty()) changed[random() % changed.size()] = std::u16string(1, u'x');
        }
        const std::vector<LineBlock> blocks = DiffLines(Views(original), Views(changed));
        ASSERT_EQ(Apply(original, changed, blocks), changed) << "round " << round;
        std::size_t removed = 0;
        for (const LineBlock& block : blocks) removed += block.originalCount;
        // The lines kept are the original count less the removed ones; if that equals the longest
        // common subsequence, no diff keeps more lines.
        EXPECT_EQ(original.size() - removed, CommonLength(original, changed)) << "round " << round;
    }
}

// Texts that differ everywhere still give blocks that make the changed text,
// without taking long.
TEST(DiffLines, LargeTextsThatDifferEverywhere) {
    std::mt19937 random(11);
    // 60000 lines a side would need a table of about 3.6 billion entries for CommonLength, so only
    // the rebuilt lines are checked.
    std::vector<std::u16string> original(60000), changed(60000);
    for (auto& line : original) line = std::u16string(1, char16_t(u'a' + random() % 26));
    for (auto& line : changed) line = std::u16string(1, char16_t(u'a' + random() % 26));
    const std::vector<LineBlock> blocks = DiffLines(Views(original), Views(changed));
    EXPECT_EQ(Apply(original, changed, blocks), changed);
}

}  // namespace
}  // namespace velquor
