#pragma once
// A hash table from entry names to entries, kept small: a slot holds a part
// of the name's hash and the first entry of that name, and a chain links
// entries of the same name in archive order. The names themselves stay with
// the caller, which says whether an entry has the name looked for.

#include <cstdint>
#include <vector>

namespace velquor {

class CEntryNameTable {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // Makes an empty table for at most `entries` entries, numbered below that.
    void Reset(std::uint32_t entries);

    // Files an entry under the name of that hash. Entries are filed from the
    // last to the first, so that each chain runs in archive order.
    // hasName(other) tells whether entry other has the entry's name.
    template <class HasName>
    void Add(std::uint64_t hash, std::uint32_t entry, HasName hasName) {
        Slot& slot = m_slots[FindSlot(hash, hasName)];
        m_next[entry] = slot.first;
        slot.first = entry;
        slot.hash = static_cast<std::uint32_t>(hash >> 32);
    }

    // The first entry of the name of that hash, or kNone; hasName(entry) tells
    // whether an entry has that name.
    template <class HasName>
    std::uint32_t First(std::uint64_t hash, HasName hasName) const {
        return m_slots.empty() ? kNone : m_slots[FindSlot(hash, hasName)].first;
    }
    // The entry after this one with the same name, or kNone.
    std::uint32_t Next(std::uint32_t entry) const { return entry < m_next.size() ? m_next[entry] : kNone; }

    // FNV-1a of a name's bytes.
    static std::uint64_t Hash(const char* name, std::size_t length);

private:
    struct Slot {
        std::uint32_t hash = 0;  // the high half of the name's hash
        std::uint32_t first = kNone;
    };

    // The slot of the name, or the free slot where it belongs.
    template <class HasName>
    std::size_t FindSlot(std::uint64_t hash, HasName hasName) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (slot.first == kNone || (slot.hash == static_cast<std::uint32_t>(hash >> 32) && hasName(slot.first)))
                return at;
        }
    }

    std::vector<Slot> m_slots;  // a power of two in size, at most half used
    std::vector<std::uint32_t> m_next;
};

}  // namespace velquor
