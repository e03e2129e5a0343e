#pragma once
// Pairs the hits of a loose copy with those of the archive original it
// overrides, so that a list shows them side by side: the copy the game reads
// and the one it does not. The two files make one group; within it a hit of
// one stands beside the other's hit at the same place: the same table, row
// heading and column heading (the n-th of the same headings), or the same line.

#include "core/search/search_hit.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace velquor {

class CHitPairing {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Placement {
        std::string group;            // the same for a loose copy and its original
        std::size_t partner = kNone;  // the earlier hit (by number) it stands beside
    };

    // Places the hit numbered index (hits numbered in the order given).
    Placement Place(const SearchHit& hit, std::size_t index);
    void Clear();

private:
    struct Waiting {
        std::size_t index;
        bool firstOfPair;  // which of the two files it came from
    };
    std::unordered_map<std::string, std::vector<Waiting>> m_unpaired;  // by place
};

// The group key of a hit's file: its own tree path, or one built from both
// paths of a loose copy and its original.
std::string HitGroup(const SearchHit& hit);

}  // namespace velquor
