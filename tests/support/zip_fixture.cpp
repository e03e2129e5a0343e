/*
 * WriteZip writes each fixture entry into a new archive through minizip, with its stored or
 * deflated method, time and optional comment. NoisyBytes makes repeatable pseudo-random content
 * from a seed.
 */
#include "zip_fixture.h"

#include <minizip/zip.h>

#include <stdexcept>

namespace velquor::test {

void WriteZip(const std::filesystem::path& path, const std::vector<FixtureEntry>& entries) {
    zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    if (!zip) throw std::runtime_error("zipOpen64 failed for " + path.string());
    for (const FixtureEntry& entry : entries) {
        zip_fileinfo info{};
        info.dosDate = entry.dosDateTime;
        // Method 0 stores the bytes uncompressed.
        const int method = entry.deflated ? Z_DEFLATED : 0;
        const char* comment = entry.comment.empty() ? nullptr : entry.comment.c_str();
        if (zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, comment, method,
                                  Z_DEFAULT_COMPRESSION, 0) != ZIP_OK ||
            zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            // The archive is closed before throwing so the handle is released; the file may keep
            // the entries already written.
            zipClose(zip, nullptr);
            throw std::runtime_error("cannot add " + entry.name);
        }
    }
    if (zipClose(zip, nullptr) != ZIP_OK) throw std::runtime_error("zipClose failed");
}

std::string NoisyBytes(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        // A linear congruential step; the top byte is used because the low bits of such a sequence
        // repeat with short periods.
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

}  // namespace velquor::test
