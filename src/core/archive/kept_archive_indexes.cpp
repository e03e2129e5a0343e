/*
 * Keeps one shared index per native path under a mutex, so later openings of the same archive can
 * reuse its parsed directory. Find returns a kept index only while its file still matches, and
 * drops it otherwise; FindOrBuild builds and keeps an index when none is usable.
 */
#include "core/archive/kept_archive_indexes.h"

namespace velquor {

void CKeptArchiveIndexes::Keep(std::shared_ptr<const CArchiveIndex> index) {
    if (!index) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A later index for the same path replaces the earlier one; readers already holding the
    // earlier one keep it alive through their shared_ptr.
    m_indexes[index->NativePath()] = std::move(index);
}

std::shared_ptr<const CArchiveIndex> CKeptArchiveIndexes::Find(const std::string& nativePath) {
    std::shared_ptr<const CArchiveIndex> index;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto kept = m_indexes.find(nativePath);
        if (kept == m_indexes.end()) return nullptr;
        index = kept->second;
    }
    // The file is looked at outside the lock; only the index looked at is dropped.
    if (index->IsCurrentFor(nativePath)) return index;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto kept = m_indexes.find(nativePath);
    if (kept != m_indexes.end() && kept->second == index) m_indexes.erase(kept);
    return nullptr;
}

std::shared_ptr<const CArchiveIndex> CKeptArchiveIndexes::FindOrBuild(const std::string& nativePath) {
    if (std::shared_ptr<const CArchiveIndex> kept = Find(nativePath)) return kept;
    std::shared_ptr<const CArchiveIndex> index = CArchiveIndex::Build(nativePath);
    // Keep ignores a null from Build, so a refused archive is not kept and is read again on the
    // next call.
    Keep(index);
    return index;
}

void CKeptArchiveIndexes::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_indexes.clear();
}

std::size_t CKeptArchiveIndexes::Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_indexes.size();
}

}  // namespace velquor
