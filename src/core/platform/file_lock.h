#pragma once
// An exclusive lock on a file, held until the object goes (or the process
// ends, however it ends): what keeps two processes from changing the same
// thing at once.

#include <string>

namespace velquor {

class CFileLock {
public:
    CFileLock() = default;
    ~CFileLock() { Unlock(); }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // Creates the file when missing and takes the lock without waiting. False
    // when another holder has it (busy true) or the file cannot be opened.
    bool TryLock(const std::string& nativePath, bool& busy);
    void Unlock();
    bool IsLocked() const;

private:
#ifdef _WIN32
    void* m_handle = reinterpret_cast<void*>(-1);
#else
    int m_handle = -1;
#endif
};

}  // namespace velquor
