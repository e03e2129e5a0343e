#include "core/platform/safe_save.h"

#include "core/platform/path_rules.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velquor {
namespace {

constexpr std::string_view kTempMarker = ".velquor-";
constexpr std::size_t kRandomChars = 6;
constexpr std::size_t kLongestPid = 10;  // digits of the largest process id
constexpr std::size_t kNameMax = 255;
constexpr std::string_view kRandomAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";
constexpr bool kDriveLetters = true;
using ProcessId = DWORD;
#else
constexpr const char* kSeparators = "/";
constexpr bool kDriveLetters = false;
using ProcessId = pid_t;
#endif

// The folder a native path names a file in: "." for a bare name; the root
// itself ("/", "C:\\") for a file at the root.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    if (slash == std::string::npos) return ".";
    const bool atRoot = slash == 0 || (kDriveLetters && slash == 2 && path[1] == ':');
    return atRoot ? path.substr(0, slash + 1) : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    const bool endsInSeparator =
        !folder.empty() && std::string_view(kSeparators).find(folder.back()) != std::string_view::npos;
    return endsInSeparator ? folder + name : folder + kSeparators[0] + name;
}

// What every temporary file of one target begins with: "." name ".velquor-".
// A long name is shortened so that the pid and the random part still fit
// into one file name, and the whole path into the system's limit; a target
// that could be saved in place is never refused for the length of its
// temporary name.
std::string TempStem(const std::string& folder, const std::string& name) {
    constexpr std::size_t added = 1 + kTempMarker.size() + kLongestPid + 1 + kRandomChars;
    const std::size_t pathRoom =
        MaxNativePathLength() > folder.size() + 1 + added ? MaxNativePathLength() - folder.size() - 1 - added : 0;
    const std::size_t room = std::min(kNameMax - added, pathRoom);
    return "." + name.substr(0, room) + std::string(kTempMarker);
}

// The writer's pid in a name "<stem><pid>-<6 characters>", or 0 when the name
// is not one of the stem's temporary files. A pid of 0 or with leading zeros
// is no pid: kill(0, ...) would reach the whole process group.
ProcessId WriterPid(std::string_view entry, std::string_view stem) {
    if (!entry.starts_with(stem)) return 0;
    entry.remove_prefix(stem.size());
    if (entry.size() < kRandomChars + 2 || entry[entry.size() - kRandomChars - 1] != '-') return 0;
    for (const char c : entry.substr(entry.size() - kRandomChars))
        if (kRandomAlphabet.find(c) == std::string_view::npos) return 0;
    const std::string_view digits = entry.substr(0, entry.size() - kRandomChars - 1);
    if (digits.size() > kLongestPid || digits.front() == '0') return 0;
    std::int64_t pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid <= INT_MAX ? static_cast<ProcessId>(pid) : 0;
}

// Six characters for a temporary name. O_EXCL and the pid in the name keep
// names unique; these only make a clash between threads unlikely.
std::string RandomChars() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t x = counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull +
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    std::string chars(kRandomChars, ' ');
    for (char& c : chars) {
        c = kRandomAlphabet[x % kRandomAlphabet.size()];
        x /= kRandomAlphabet.size();
    }
    return chars;
}

#ifdef _WIN32
// The system's reason for an error code, as one line without a final stop.
std::string SystemReason(DWORD code) {
    char buffer[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        buffer, sizeof buffer, nullptr);
    std::string reason(buffer, length);
    while (!reason.empty() &&
           (reason.back() == '\r' || reason.back() == '\n' || reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(code) : reason;
}

// A process id names no running process: none has it, or the one that has it
// has ended (and only a handle to it is still held somewhere).
bool ProcessIsGone(ProcessId pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

// Removes the temporary files that processes killed in the middle of a save
// of this target left in folder: plain files only, never a folder or a link.
// Failures change nothing for the save.
void RemoveLeftoversOfDeadWriters(const std::string& folder, const std::string& stem) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(InFolder(folder, stem + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> leftovers;
    do {
        constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        const ProcessId pid = WriterPid(found.cFileName, stem);
        if ((found.dwFileAttributes & kNotPlain) == 0 && pid > 0 && ProcessIsGone(pid))
            leftovers.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    for (const std::string& name : leftovers) DeleteFileA(InFolder(folder, name).c_str());
}

// Creates the temporary file; CREATE_NEW and the pid in the name keep names unique.
HANDLE CreateTempFile(const std::string& prefix, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix + RandomChars();
        HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD ask = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), ask, &written, nullptr)) return false;
        if (written == 0) {  // no progress and no reason: count it as a full disk rather than spin
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Puts the written file in the target's place. ReplaceFile keeps the old
// file's attributes, security and creation time on the new one; a file
// system that cannot replace that way gets a plain rename over the target.
bool PutInPlace(const std::string& temp, const std::string& target, bool exists) {
    if (exists &&
        ReplaceFileA(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    return MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// An existing file's path with its name as the folder spells it. Windows
// finds a file by any spelling, but replacing it by another would rename the
// user's file (a mod's SHIPS.TXT saved as Ships.txt).
std::string AsSpelledOnDisk(const std::string& path) {
    if (path.find_first_of("*?") != std::string::npos) return path;  // a pattern, to FindFirstFile
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return path;
    FindClose(search);
    const std::size_t slash = path.find_last_of(std::string(kSeparators) + ":");  // "C:name" keeps its drive
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + found.cFileName;
}

}  // namespace

bool SaveFileReplacing(const std::string& nativePath, std::string_view bytes, std::string& errorText) {
    errorText.clear();
    const DWORD attributes = GetFileAttributesA(nativePath.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errorText = std::strerror(EISDIR);
        return false;
    }
    // A read-only file stays as it is, though its folder would allow a rename over it.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) {
        errorText = "the file is read-only";
        return false;
    }

    const std::string folder = FolderOf(nativePath);
    const std::string stem = TempStem(folder, NameOf(nativePath));
    // Before anything is written, so that a full disk gets their space back.
    RemoveLeftoversOfDeadWriters(folder, stem);

    std::string temp;
    HANDLE file = CreateTempFile(InFolder(folder, stem + std::to_string(GetCurrentProcessId()) + "-"), temp);
    if (file == INVALID_HANDLE_VALUE) {
        errorText = SystemReason(GetLastError());
        return false;
    }
    bool ok = WriteAll(file, bytes) && FlushFileBuffers(file);
    DWORD error = GetLastError();
    CloseHandle(file);
    if (ok && !PutInPlace(temp, exists ? AsSpelledOnDisk(nativePath) : nativePath, exists)) {
        ok = false;
        error = GetLastError();
    }
    if (!ok) {
        DeleteFileA(temp.c_str());
        errorText = SystemReason(error);
        return false;
    }
    return true;
}

#else

bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Removes the temporary files that processes killed in the middle of a save
// of this target left in folder. Failures change nothing for the save.
void RemoveLeftoversOfDeadWriters(const std::string& folder, const std::string& stem) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(dir)) {
        const pid_t pid = WriterPid(entry->d_name, stem);
        if (pid > 0 && ProcessIsGone(pid)) leftovers.emplace_back(entry->d_name);
    }
    const int folderFd = dirfd(dir);
    for (const std::string& name : leftovers) {
        struct stat st {};
        if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(folderFd, name.c_str(), 0);
    }
    closedir(dir);
}

// Creates the temporary file with mode 0666, so that the system applies the
// umask and the folder's default ACL to a new target as it would to any new
// file (reading the umask would mean changing it, which races other threads).
int CreateTempFile(const std::string& prefix, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix + RandomChars();
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {  // no progress and no reason: count it as a full disk rather than spin
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The replacement takes over the old file's owner, group and mode where the
// system allows; a root save must not leave a user's file owned by root.
bool TakeOverAttributes(int fd, const struct stat& existing) {
    if (existing.st_uid != geteuid() || existing.st_gid != getegid()) {
        const int ignored = fchown(fd, existing.st_uid, existing.st_gid);
        (void)ignored;
    }
    return fchmod(fd, existing.st_mode & 07777) == 0;
}

// Makes the rename itself durable; a folder that cannot be synced changes
// nothing about the save that already happened.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool SaveFileReplacing(const std::string& nativePath, std::string_view bytes, std::string& errorText) {
    errorText.clear();
    struct stat existing {};
    const bool exists = stat(nativePath.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        errorText = std::strerror(EISDIR);
        return false;
    }
    // A read-only file stays as it is, though its folder would allow a rename
    // over it; a file without any write permission counts as read-only even
    // for a user whom the system would let write it.
    if (exists && ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(nativePath.c_str(), W_OK) != 0)) {
        errorText = "the file is read-only";
        return false;
    }

    const std::string folder = FolderOf(nativePath);
    const std::string stem = TempStem(folder, NameOf(nativePath));
    // Before anything is written, so that a full disk gets their space back.
    RemoveLeftoversOfDeadWriters(folder, stem);

    std::string temp;
    const int fd = CreateTempFile(InFolder(folder, stem + std::to_string(getpid()) + "-"), temp);
    if (fd < 0) {
        errorText = std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes) && (!exists || TakeOverAttributes(fd, existing)) && fsync(fd) == 0;
    int savedErrno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && rename(temp.c_str(), nativePath.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errorText = std::strerror(savedErrno);
        return false;
    }
    SyncFolder(folder);
    return true;
}

#endif

}  // namespace velquor
