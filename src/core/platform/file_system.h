#pragma once
// Small file-system queries and folder creation on native paths.

#include <cstdint>
#include <string>
#include <vector>

namespace velquor {

bool PathExists(const std::string& nativePath);
bool IsFolder(const std::string& nativePath);

// True when the path itself is a link (a symbolic link; on Windows any
// reparse point, junctions included), whatever it leads to.
bool IsLink(const std::string& nativePath);

// True when an existing file may not be written: it has no write permission
// for anyone, or not for this process (Windows: its read-only attribute).
// Safe saving leaves such a file as it is.
bool IsReadOnlyFile(const std::string& nativePath);

// The absolute path of an existing file or folder with every link on the way
// resolved; empty when it does not exist. What tells whether a path, followed
// as the system follows it, stays inside a folder.
std::string ResolvedPath(const std::string& nativePath);

// True when path lies in folder or below it; both resolved paths. A folder
// is not inside itself.
bool IsInsideFolder(const std::string& resolvedPath, const std::string& resolvedFolder);

// A file's size and last-write time (nanoseconds since the epoch), to tell
// whether it changed; size -1 when there is no such file.
struct FileStamp {
    std::int64_t size = -1;
    std::int64_t time = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& nativePath);

// Creates one folder (its parent must exist). True when it exists afterwards.
bool MakeFolder(const std::string& nativePath);

// The names in a folder without "." and "..", in the order Windows lists a
// folder: by name without regard to letter case (names that differ only in
// case, which a Linux folder can hold, in byte order). An empty list when the
// folder cannot be read.
std::vector<std::string> ListFolderNames(const std::string& nativePath);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// The same listing, each name with whether it is a folder (links followed).
std::vector<FolderEntry> ListFolder(const std::string& nativePath);

}  // namespace velquor
