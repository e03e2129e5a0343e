/*
 * Searches the text files of a data folder in two steps. First it builds a plan from the folder's
 * walk, keeping only text files and their total size. Then it reads each planned file in turn,
 * loose files from disk and archive entries through one zip reader, and hands the bytes to the
 * document search. A wrapper sink stamps each hit with its file's counterpart and whether the game
 * reads it.
 */
#include "core/search/data_folder_search.h"

#include "core/archive/zip_reader.h"
#include "core/gamedata/data_folder_walk.h"
#include "core/gamedata/document_kind.h"
#include "core/platform/file_reading.h"
#include "core/search/document_search.h"
#include "core/text/text_codec.h"

#include <utility>

namespace velquor {
namespace {

// Passes a file's hits on with what the walk knows of the file: its
// counterpart and whether the game reads it.
class CFileHitsSink : public CSearchSink {
public:
    // Holds references only, so it must not outlive the file and sink it was built from; here it
    // lives for one SearchDocument call.
    CFileHitsSink(const SearchFile& file, CSearchSink& sink) : m_file(file), m_sink(sink) {}

    bool Found(SearchHit hit) override {
        hit.counterpartTreePath = m_file.counterpartTreePath;
        hit.gameReads = m_file.gameReads;
        return m_sink.Found(std::move(hit));
    }
    bool Stopped() override { return m_sink.Stopped(); }

private:
    const SearchFile& m_file;
    CSearchSink& m_sink;
};

}  // namespace

SearchPlan PlanDataFolderSearch(const std::string& dataFolder) {
    SearchPlan plan;
    DataFolderWalk walk = WalkDataFolder(dataFolder);
    for (UnreadableArchive& archive : walk.unreadable)
        plan.unreadable.emplace_back(std::move(archive.treePath), std::move(archive.reason));
    for (DataFolderItem& item : walk.items) {
        // An archive entry's kind is judged by its entry name, a loose file's by its tree path.
        if (KindFromName(item.IsEntry() ? item.entryName : item.treePath) != DocumentKind::Text) continue;
        plan.bytes += item.size;
        plan.files.push_back({std::move(item.treePath), std::move(item.nativePath), std::move(item.archiveTreePath),
                              std::move(item.entryName), item.entryIndex, item.size, std::move(item.archiveIndex),
                              std::move(item.counterpartTreePath), item.gameReads});
    }
    return plan;
}

bool SearchFiles(const SearchPlan& plan, CSearchPattern& pattern, CSearchSink& sink) {
    CZipReader reader;
    // Points into plan.files. The archive is reopened only when the archive path changes, so
    // consecutive entries of one archive share one open.
    const std::string* openArchive = nullptr;
    bool opened = false;
    std::uint64_t files = 0, bytesDone = 0;
    std::string bytes, reason;
    ZipEntryInfo info;
    for (const SearchFile& file : plan.files) {
        if (sink.Stopped()) return false;
        bool read = false;
        if (file.archivePath.empty()) {
            read = ReadWholeFile(file.nativePath, bytes, reason, kMaxTextFileBytes);
        } else {
            if (!openArchive || *openArchive != file.archivePath) {
                openArchive = &file.archivePath;
                // A failed open is not retried for the following entries of the same archive; each
                // of them is skipped with the same reason.
                opened = reader.OpenArchive(file.archivePath.c_str(), file.archiveIndex);
            }
            if (!opened) {
                reason = "its archive cannot be opened";
            } else if (!reader.SeekEntry(file.entryIndex) || !reader.ReadCurrentInfo(info) ||
                       info.name != file.entryName) {
                reason = "its archive has changed since the search began";
            } else {
                read = reader.ReadCurrent(bytes, kMaxTextFileBytes, reason);
            }
        }
        if (!read) sink.Skipped(file.treePath, reason);
        else if (CFileHitsSink fileSink(file, sink); !SearchDocument(file.treePath, bytes, pattern, fileSink))
            return false;
        // Skipped files count too, and the byte total adds the planned size, so progress ends at
        // the figures given to Planned.
        sink.Progress(++files, bytesDone += file.size);
    }
    return true;
}

bool SearchDataFolder(const std::string& dataFolder, CSearchPattern& pattern, CSearchSink& sink) {
    const SearchPlan plan = PlanDataFolderSearch(dataFolder);
    // Unreadable archives are reported before Planned, since the plan already holds them.
    for (const auto& [path, reason] : plan.unreadable) sink.Skipped(path, reason);
    sink.Planned(plan.files.size(), plan.bytes);
    return SearchFiles(plan, pattern, sink);
}

}  // namespace velquor
