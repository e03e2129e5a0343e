#pragma once
// What tells two versions of a file apart in the mod store: the SHA-256 of
// its bytes, as 64 lower-case hexadecimal digits.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velquor {

std::string ContentHash(std::string_view bytes);

// The same over bytes handed in pieces.
class CContentHasher {
public:
    CContentHasher();
    void Add(std::string_view bytes);
    // The hash of everything added; the hasher starts again afterwards.
    std::string Finish();

private:
    std::array<std::uint32_t, 8> m_state;
    std::array<unsigned char, 64> m_block{};
    std::size_t m_held = 0;     // bytes in m_block
    std::uint64_t m_total = 0;  // bytes added
};

// True for 64 lower-case hexadecimal digits: a hash ContentHash could give,
// and so a name that stays inside the store's folder of kept copies.
bool IsContentHash(std::string_view text);

}  // namespace velquor
