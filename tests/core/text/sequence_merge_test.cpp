// The regions of a merge of several changed copies of one sequence.

#include "core/text/sequence_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velquor {
namespace {

// One item per letter, holding its character value.
std::vector<std::uint32_t> Items(const std::string& letters) { return {letters.begin(), letters.end()}; }

// Each changed region as "lo-hi:" and each copy's items there, "=" for a copy
// that left it as it was.
std::string Changed(const std::string& base, const std::vector<std::string>& sides) {
    // Each side becomes its own copy, in the same order as the regions' per-copy arrays.
    std::vector<std::vector<std::uint32_t>> copies;
    for (const std::string& side : sides) copies.push_back(Items(side));
    std::string out;
    // Base position up to which the regions seen so far reach.
    std::size_t covered = 0;
    for (const SequenceRegion& region : MergeSequences(Items(base), copies)) {
        // The regions must tile the base: each begins where the one before ended.
        EXPECT_EQ(region.baseBegin, covered);
        covered = region.baseEnd;
        // Regions no copy changed add nothing to the text but still advance covered.
        if (!region.AnyChanged()) continue;
        out += std::to_string(region.baseBegin) + "-" + std::to_string(region.baseEnd) + ":";
        for (std::size_t s = 0; s < sides.size(); ++s) {
            out += s ? "," : "";
            // sideBegin and sideEnd index into that copy, so the substring is the copy's own items
            // in the region.
            out +=
                region.changed[s] ? sides[s].substr(region.sideBegin[s], region.sideEnd[s] - region.sideBegin[s]) : "=";
        }
        out += " ";
    }
    // The last region must end at the end of the base, even when nothing changed.
    EXPECT_EQ(covered, base.size());
    return out;
}

TEST(SequenceMerge, RegionsWhereCopiesChangedTheOriginal) {
    struct Case {
        const char* name;
        std::string base;
        std::vector<std::string> sides;
        std::string regions;
    } cases[] = {
        {"nothing changed", "abcd", {"abcd", "abcd"}, ""},
        {"one side", "abcd", {"aXcd", "abcd"}, "1-2:X,= "},
        {"both the same", "abcd", {"aXcd", "aXcd"}, "1-2:X,X "},
        {"both differently", "abcd", {"aXcd", "aYcd"}, "1-2:X,Y "},
        {"overlapping", "abcd", {"aXd", "abYd"}, "1-3:X,bY "},
        {"side by side", "abcd", {"aXcd", "abYd"}, "1-2:X,= 2-3:=,Y "},
        {"inserted at one place", "abcd", {"abXcd", "abYcd"}, "2-2:X,Y "},
        {"inserted after a replaced item", "abcd", {"aXcd", "abYcd"}, "1-2:X,= 2-2:=,Y "},
        {"inserted before a replaced item", "abcd", {"abXcd", "abYd"}, "2-2:X,= 2-3:=,Y "},
        {"removed and inserted beside", "abcd", {"acd", "abYcd"}, "1-2:,= 2-2:=,Y "},
        {"inserted at the ends", "ab", {"Xab", "abY"}, "0-0:X,= 2-2:=,Y "},
        {"no original", "", {"X", "Y"}, "0-0:X,Y "},
    };
    // "overlapping" merges edits to b-c and to c into one region 1-3 showing each copy's items;
    // insertions at the same place share one empty region 2-2; an insertion right after or before
    // a replaced item gets its own empty region beside it.
    for (const Case& c : cases) EXPECT_EQ(Changed(c.base, c.sides), c.regions) << c.name;
}

}  // namespace
}  // namespace velquor
