#include "core/archive/entry_name_table.h"

#include <bit>

namespace velquor {

void CEntryNameTable::Reset(std::uint32_t entries) {
    m_slots.assign(std::bit_ceil(2 * std::size_t{entries} + 2), Slot{});
    m_next.assign(entries, kNone);
}

std::uint64_t CEntryNameTable::Hash(const char* name, std::size_t length) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(name[i])) * 0x100000001b3u;
    // FNV's low bits mix poorly; the table indexes by them.
    return hash ^ (hash >> 29);
}

}  // namespace velquor
