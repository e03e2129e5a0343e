/*
 * Builds a mod package zip from the loose files of a data folder. CLooseFileWalk goes through the
 * folders depth first, skipping archives and leftovers of interrupted saves, and records the
 * archive entry each loose file overrides. MakeModPackage reads each file and its original through
 * the walker. It marks each one New, OriginalUnreadable, Same or Changed, and zips CHANGES.txt
 * followed by the files chosen for packing. A loose file that cannot be read stops the build, with
 * ok left false.
 */
#include "core/mods/mod_package.h"

#include "core/archive/kept_archive_indexes.h"
#include "core/archive/zip_reader.h"
#include "core/archive/zip_writer.h"
#include "core/gamedata/archive_paths.h"
#include "core/gamedata/override_marks.h"
#include "core/mods/change_report.h"
#include "core/mods/mod_operation.h"
#include "core/mods/package_entry_names.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"

#include <map>
#include <memory>
#include <set>

namespace velquor {
namespace {

// What an interrupted safe save leaves beside its target: ".<name>.velquor-<pid>-<6 characters>".
bool IsSaveLeftover(const std::string& name) {
    // For example, ".a.txt.velquor-12-abcdef" matches; a name that is just "." does not.
    return name.size() > 1 && name.front() == '.' && name.find(".velquor-") != std::string::npos;
}

class CLooseFileWalk {
public:
    explicit CLooseFileWalk(std::string dataFolder)
        : m_dataFolder(std::move(dataFolder)), m_indexes(std::make_shared<CKeptArchiveIndexes>()), m_names(m_indexes) {}

    void Walk(const std::string& folder, const std::string& below, std::vector<PackedFile>& out) {
        const std::string native = ToNativePath(folder);
        // Folders are tracked by resolved path, so a folder reached twice through a link, or a
        // link loop, is walked only once.
        if (!m_visited.insert(ResolvedPath(native)).second) return;
        const std::vector<FolderEntry> entries = ListFolder(native);
        std::vector<std::string> files;
        for (const FolderEntry& entry : entries)
            if (IsLooseFile(entry)) files.push_back(entry.name);
        std::map<std::string, std::string> originals;  // by file name
        // originals is keyed by file name within this folder, and its value is the archive tree
        // path joined to the entry name.
        for (const LooseOverride& found : FindLooseOverrides(folder, m_dataFolder, files, m_names))
            originals[found.fileName] = found.archiveTreePath + "\\" + found.entryName;
        for (const FolderEntry& entry : entries) {
            if (entry.isFolder) {
                // Recurses as soon as a folder is listed, so files come out in tree order with
                // "below" growing one name per level.
                Walk(folder + "\\" + entry.name, below + entry.name + "\\", out);
            } else if (IsLooseFile(entry)) {
                PackedFile file;
                file.path = below + entry.name;
                file.nativePath = ToNativePath(folder + "\\" + entry.name);
                const auto original = originals.find(entry.name);
                // Removes the data folder and its separator, leaving a path below the data folder;
                // for example, "D\x.mob\a.txt" with data folder "D" gives "x.mob\a.txt".
                if (original != originals.end()) file.original = original->second.substr(m_dataFolder.size() + 1);
                out.push_back(std::move(file));
            }
        }
    }

    // The original's bytes; false when it cannot be read.
    bool ReadOriginal(const std::string& original, std::string& bytes) {
        std::string archive, inner;
        if (!SplitArchivePath(m_dataFolder + "\\" + original, archive, inner)) return false;
        // The reader stays open across calls and reopens only when the archive changes.
        // m_openArchive is set even when opening fails, so later entries of that archive fail
        // through IsOpen without another attempt.
        if (archive != m_openArchive) {
            m_openArchive = archive;
            m_reader.OpenArchive(archive.c_str(), m_indexes->FindOrBuild(ToNativePath(archive)));
        }
        std::string reason;
        // An entry over kMaxModFileBytes fails like an unreadable one.
        return m_reader.IsOpen() && m_reader.FindEntry(inner.c_str(), false) &&
               m_reader.ReadCurrent(bytes, kMaxModFileBytes, reason);
    }

private:
    static bool IsLooseFile(const FolderEntry& entry) {
        return !entry.isFolder && !IsArchiveName(entry.name) && !IsSaveLeftover(entry.name);
    }

    std::string m_dataFolder;
    std::shared_ptr<CKeptArchiveIndexes> m_indexes;
    CArchiveNames m_names;
    std::set<std::string> m_visited;
    CZipReader m_reader;
    std::string m_openArchive;
};

}  // namespace

ModPackage MakeModPackage(const std::string& dataFolder, bool includeSame) {
    ModPackage package;
    if (!IsFolder(ToNativePath(dataFolder))) {
        package.error = "there is no data folder at " + ToNativePath(dataFolder);
        return package;
    }
    CLooseFileWalk walk(dataFolder);
    walk.Walk(dataFolder, {}, package.files);

    std::vector<std::pair<std::string, std::string>> entries;  // name, bytes
    std::vector<std::string> parts;
    for (PackedFile& file : package.files) {
        ChangedFile change;
        change.entryName = PackageEntryNameOf(file.path);
        change.originalLabel = file.original;
        // A loose file that cannot be read aborts the whole package; package.error holds the
        // reason and ok stays false.
        if (!ReadDataFile(file.nativePath, change.changedBytes, package.error)) return package;
        if (file.original.empty()) {
            file.state = PackedFile::State::New;
        } else if (!walk.ReadOriginal(file.original, change.originalBytes)) {
            // An unreadable original is never Same, so the file is always packed.
            file.state = PackedFile::State::OriginalUnreadable;
        } else {
            file.state =
                change.originalBytes == change.changedBytes ? PackedFile::State::Same : PackedFile::State::Changed;
        }
        // Only Same copies are left out, and includeSame brings them back.
        file.packed = file.state != PackedFile::State::Same || includeSame;
        if (!file.packed) continue;
        change.state = file.state;
        parts.push_back(DescribeFileChange(change));
        // The bytes are moved into entries, so change no longer holds them after this line.
        entries.emplace_back(change.entryName, std::move(change.changedBytes));
    }
    package.changes = FormatChangesFile(parts);

    CZipWriter zip;
    // CHANGES.txt is added first, ahead of every file.
    bool written = zip.Add(kChangesFileName, package.changes);
    // After the first failed Add, the && skips the remaining Add calls.
    for (const auto& [name, bytes] : entries) written = written && zip.Add(name, bytes);
    if (!written || !zip.Finish(package.zipBytes)) {
        package.error = "the package could not be put together (out of memory?)";
        return package;
    }
    package.ok = true;
    return package;
}

}  // namespace velquor
