#pragma once
// A zip archive written into memory with minizip's zip functions. Nothing in
// it depends on when or where it is written: every entry gets the same fixed
// time and no attributes, so the same entries in the same order always give
// the same bytes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velquor {

class CZipWriter {
public:
    // 1980-01-01 00:00:00, the first time a zip entry can hold.
    static constexpr std::uint32_t kFixedDosDateTime = (1u << 5 | 1u) << 16;

    CZipWriter();
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // Adds an entry (name with "/" separators, stored as its bytes), deflated.
    // False when minizip refuses it; the archive is then of no use.
    bool Add(std::string_view name, std::string_view bytes);
    // Writes the central directory and hands over the archive's bytes. False
    // when anything failed on the way.
    bool Finish(std::string& zipBytes);

    // The archive as it grows (opaque outside the writer).
    struct Memory;

private:
    std::unique_ptr<Memory> m_memory;
    void* m_zip = nullptr;  // minizip's zipFile
    bool m_failed = false;
};

}  // namespace velquor
