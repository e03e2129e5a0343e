#include "core/search/data_folder_search.h"

#include "core/archive/zip_reader.h"
#include "core/gamedata/archive_paths.h"
#include "core/gamedata/document_kind.h"
#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"
#include "core/search/document_search.h"
#include "core/text/text_codec.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>

namespace velquor {
namespace {

void PlanArchive(const std::string& archivePath, SearchPlan& plan) {
    CZipReader reader;
    if (!reader.OpenArchive(archivePath.c_str())) {
        plan.unreadable.emplace_back(archivePath, "it cannot be opened as a zip archive");
        return;
    }
    // The entries the data tree lists: every one but folder entries, in archive order.
    ZipEntryInfo info;
    std::int64_t index = 0;
    for (bool at = reader.SeekFirst(nullptr); at; at = reader.SeekNext(nullptr), ++index) {
        if (!reader.ReadCurrentInfo(info) || info.name.empty() || info.isFolder) continue;
        if (KindFromName(info.name) != DocumentKind::Text) continue;
        plan.files.push_back(
            {archivePath + "\\" + info.name, {}, archivePath, info.name, index, info.unpackedSize, reader.Index()});
        plan.bytes += info.unpackedSize;
    }
}

// Names without an extension are folders to the data tree, ".mob" files
// archives, and ".txt" files texts; nothing else holds text it shows. Paths
// on disk are made from the names as the folder lists them.
void PlanFolder(const std::string& folder, const std::filesystem::path& native, SearchPlan& plan,
                std::set<std::filesystem::path>& visited) {
    std::error_code error;
    const std::filesystem::path identity = std::filesystem::canonical(native, error);
    if (error || !visited.insert(identity).second) return;
    for (const FolderEntry& entry : ListFolder(native.string())) {
        const std::string path = folder + "\\" + entry.name;
        const std::filesystem::path nativePath = native / entry.name;
        if (PathExtension(entry.name).empty()) {
            if (entry.isFolder) PlanFolder(path, nativePath, plan, visited);
            continue;
        }
        if (entry.isFolder || !std::filesystem::is_regular_file(nativePath, error)) continue;
        if (IsArchiveName(entry.name)) {
            PlanArchive(path, plan);
        } else if (KindFromName(entry.name) == DocumentKind::Text) {
            const std::uintmax_t size = std::filesystem::file_size(nativePath, error);
            plan.files.push_back({path, nativePath.string(), {}, {}, -1, error ? 0 : std::uint64_t(size), nullptr});
            plan.bytes += plan.files.back().size;
        }
    }
}

// Extracts the entry into the search's own folder and maps the copy, which
// nothing else writes (a mapping of a file that another program cuts short
// would fault).
class CExtractedEntry {
public:
    ~CExtractedEntry() { Remove(); }

    bool Extract(CZipReader& reader, const SearchFile& file, const std::string& scratchFolder, std::string& reason) {
        if (file.size > kMaxTextFileBytes) {
            reason = "it is larger than " + std::to_string(kMaxTextFileBytes >> 20) + " MB";
            return false;
        }
        ZipEntryInfo info;
        if (!reader.SeekEntry(file.entryIndex) || !reader.ReadCurrentInfo(info) || info.name != file.entryName) {
            reason = "its archive has changed since the search began";
            return false;
        }
        m_copy = ToNativePath(CZipReader::OutputPath(scratchFolder, info.name, true));
        if (!reader.ExtractCurrent(scratchFolder.c_str(), true)) {
            reason = "it cannot be extracted";
            return false;
        }
        if (!m_file.Open(m_copy, &reason)) return false;
        if (m_file.Size() > kMaxTextFileBytes) {
            reason = "it is larger than " + std::to_string(kMaxTextFileBytes >> 20) + " MB";
            return false;
        }
        if (m_file.Size() > 0 && !m_mapping.Map(m_file)) {
            reason = "its copy cannot be read";
            return false;
        }
        return true;
    }
    std::string_view Bytes() const { return {reinterpret_cast<const char*>(m_mapping.Data()), m_mapping.Size()}; }
    void Remove() {
        m_mapping.Unmap();
        m_file.Close();
        if (!m_copy.empty()) std::remove(m_copy.c_str());
        m_copy.clear();
    }

private:
    std::string m_copy;
    CReadOnlyFile m_file;
    CFileMapping m_mapping;
};

}  // namespace

SearchPlan PlanDataFolderSearch(const std::string& dataFolder) {
    SearchPlan plan;
    std::set<std::filesystem::path> visited;
    PlanFolder(dataFolder, ToNativePath(dataFolder), plan, visited);
    return plan;
}

bool SearchFiles(const SearchPlan& plan, const std::string& scratchFolder, CSearchPattern& pattern, CSearchSink& sink) {
    CZipReader reader;
    const std::string* openArchive = nullptr;
    bool opened = false;
    std::uint64_t files = 0, bytesDone = 0;
    for (const SearchFile& file : plan.files) {
        if (sink.Stopped()) return false;
        std::string bytes, reason;
        CExtractedEntry entry;
        bool read = false;
        if (file.archivePath.empty()) {
            read = ReadWholeFile(file.nativePath, bytes, reason, kMaxTextFileBytes);
        } else {
            if (!openArchive || *openArchive != file.archivePath) {
                openArchive = &file.archivePath;
                opened = reader.OpenArchive(file.archivePath.c_str(), file.archiveIndex);
            }
            if (opened) read = entry.Extract(reader, file, scratchFolder, reason);
            else reason = "its archive cannot be opened";
        }
        if (!read) sink.Skipped(file.treePath, reason);
        else if (!SearchDocument(file.treePath, file.archivePath.empty() ? bytes : entry.Bytes(), pattern, sink))
            return false;
        sink.Progress(++files, bytesDone += file.size);
    }
    return true;
}

bool SearchDataFolder(const std::string& dataFolder, const std::string& scratchFolder, CSearchPattern& pattern,
                      CSearchSink& sink) {
    const SearchPlan plan = PlanDataFolderSearch(dataFolder);
    for (const auto& [path, reason] : plan.unreadable) sink.Skipped(path, reason);
    sink.Planned(plan.files.size(), plan.bytes);
    return SearchFiles(plan, scratchFolder, pattern, sink);
}

}  // namespace velquor
