#pragma once
// The indexes of archives a window has listed or looked into, kept so that
// opening one of their entries later reads no directory again. An index is
// given out only while its file is unchanged (path, size, modification time,
// file number); one whose file has changed is dropped when next asked for.
// Safe to use from several threads.

#include "core/archive/archive_index.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace velquor {

class CKeptArchiveIndexes {
public:
    // Keeps the index for its archive, in place of any kept before.
    void Keep(std::shared_ptr<const CArchiveIndex> index);
    // The kept index of the archive at a native path while the file is still
    // the one indexed; null otherwise.
    std::shared_ptr<const CArchiveIndex> Find(const std::string& nativePath);
    // Find, or else the archive indexed now and kept; null when it cannot be.
    std::shared_ptr<const CArchiveIndex> FindOrBuild(const std::string& nativePath);
    // Drops every index (the folder is read again).
    void Clear();
    std::size_t Count() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const CArchiveIndex>> m_indexes;  // by native path
};

}  // namespace velquor
