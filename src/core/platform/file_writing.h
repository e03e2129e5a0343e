#pragma once
// A file written from scratch: created anew (an existing one is truncated),
// on POSIX never through a link left in its place.

#include <cstddef>
#include <string>

namespace velquor {

class CNewFile {
public:
    explicit CNewFile(const std::string& nativePath);
    ~CNewFile() { Close(); }
    CNewFile(const CNewFile&) = delete;
    CNewFile& operator=(const CNewFile&) = delete;

    bool IsOpen() const;
    // Writes every byte; false when the system takes fewer.
    bool WriteAll(const char* data, std::size_t size);
    void Close();

private:
#ifdef _WIN32
    void* m_handle = reinterpret_cast<void*>(-1);
#else
    int m_handle = -1;
#endif
};

}  // namespace velquor
