#pragma once
// Memory for picture blocks and alpha planes. Large blocks are mapped straight
// from the system and advised to use huge pages (a fresh 48 MiB picture then
// costs a few dozen page faults instead of twelve thousand), and the last
// large block freed is kept for the next picture, since a viewer replaces one
// picture by the next of much the same size.

#include <cstddef>

namespace velquor {

// At least bytes of memory (any size, 0 included), zeroed unless the caller
// writes every byte itself; null when there is none.
void* AllocateImageMemory(std::size_t bytes, bool zeroed = true);
// Frees what AllocateImageMemory gave; null is allowed.
void FreeImageMemory(void* block);

}  // namespace velquor
