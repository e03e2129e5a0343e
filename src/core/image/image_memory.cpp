#include "core/image/image_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace velquor {

namespace {

constexpr std::size_t kPrefix = 64;  // the record, keeping the block 64-byte aligned
constexpr std::size_t kMapFrom = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kKeepAtMost = std::size_t{256} << 20;

// Stored just before each block: how it was obtained.
struct Record {
    void* base;            // what to free or unmap
    std::size_t length;    // mapped length, 0 for a heap block
    std::size_t capacity;  // usable bytes after the record
};

Record* RecordOf(void* block) { return reinterpret_cast<Record*>(static_cast<char*>(block) - kPrefix); }

// Large blocks kept for reuse: a picture and the file it is read from.
constexpr int kSpares = 2;
std::mutex g_spareLock;
void* g_spares[kSpares] = {};

// Fresh zeroed pages of the system, or nothing.
void* MapPages(std::size_t length) {
#ifdef _WIN32
    return VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return base == MAP_FAILED ? nullptr : base;
#endif
}

void Unmap(void* block) {
    const Record record = *RecordOf(block);
#ifdef _WIN32
    VirtualFree(record.base, 0, MEM_RELEASE);
#else
    munmap(record.base, record.length);
#endif
}

void* TakeSpare(std::size_t bytes) {
    std::lock_guard lock(g_spareLock);
    // Reused only when the new block needs most of it, so a small picture
    // never pins a huge block.
    for (void*& spare : g_spares)
        if (spare && RecordOf(spare)->capacity >= bytes && RecordOf(spare)->capacity / 2 <= bytes)
            return std::exchange(spare, nullptr);
    return nullptr;
}

}  // namespace

void* AllocateImageMemory(std::size_t bytes, bool zeroed) {
    if (bytes > SIZE_MAX / 2) return nullptr;
    if (bytes < kMapFrom) {
        void* base = std::calloc(1, bytes + kPrefix);
        if (!base) return nullptr;
        *static_cast<Record*>(base) = {base, 0, bytes};
        return static_cast<char*>(base) + kPrefix;
    }
    if (void* block = TakeSpare(bytes)) {
        if (zeroed) std::memset(block, 0, bytes);
        return block;
    }
    // Room to start on a huge-page boundary; the part before it is never touched.
    const std::size_t length = bytes + kPrefix + kHugePage;
    void* base = MapPages(length);
    if (!base) return nullptr;
    const auto start = (reinterpret_cast<std::uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1);
    char* aligned = reinterpret_cast<char*>(start);
#ifdef MADV_HUGEPAGE
    madvise(aligned, (bytes + kPrefix + kHugePage - 1) & ~(kHugePage - 1), MADV_HUGEPAGE);
#endif
    *reinterpret_cast<Record*>(aligned) = {base, length, bytes};
    return aligned + kPrefix;  // fresh mappings are zero
}

void FreeImageMemory(void* block) {
    if (!block) return;
    Record* record = RecordOf(block);
    if (record->length == 0) {
        std::free(record->base);
        return;
    }
    if (record->capacity <= kKeepAtMost) {
        // Kept in a free slot, or in place of the smallest spare, which then
        // goes back to the system.
        std::lock_guard lock(g_spareLock);
        void** slot = nullptr;
        for (void*& spare : g_spares)
            if (!spare) {
                slot = &spare;
                break;
            }
        if (!slot) {
            slot = &g_spares[0];
            for (void*& spare : g_spares)
                if (RecordOf(spare)->capacity < RecordOf(*slot)->capacity) slot = &spare;
        }
        std::swap(block, *slot);
    }
    if (block) Unmap(block);
}

}  // namespace velquor
