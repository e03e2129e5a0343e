#pragma once
// Read access to one zip archive (a ".mob" file) at a time: count and
// describe entries, make one current by index, extension or name, and extract
// it with its folders and time stamp. The entries, their information and the
// lookups by name come from the archive's index (CArchiveIndex), which reads
// the directory once; the data of an entry is read by minizip's unz functions.
//
// Paths are in the program's Windows form ("\" separators); they become native
// paths only where a file is touched. Nothing here throws or shows anything:
// each operation answers with a truth value or a count. One reader is used by
// one thread at a time; two readers on the same archive are independent.

#include "core/archive/archive_index.h"
#include "core/archive/zip_entry_info.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace velquor {

class CZipReader {
public:
    // Data is copied out of an entry in blocks of this size.
    static constexpr std::size_t kBlockSize = 20480;

    CZipReader() = default;
    // Opens the archive at once (null: none), as OpenArchive does.
    explicit CZipReader(const char* archivePath);
    virtual ~CZipReader();
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    // Closes any open archive first. On success the target folder becomes the
    // path without its extension (everything from the last ".").
    bool OpenArchive(const char* archivePath);
    // The same, taking the entries from an index of the same archive made
    // earlier (by another reader, say) while the file is still the one
    // indexed; otherwise (or with null) the archive is indexed afresh.
    bool OpenArchive(const char* archivePath, std::shared_ptr<const CArchiveIndex> index);
    // True when the library closed an open archive; false when none was open.
    bool CloseArchive();
    bool IsOpen() const { return archiveHandle != nullptr; }
    // The index of the open archive (null when none is open), to be kept and
    // handed to later readers of the same archive.
    std::shared_ptr<const CArchiveIndex> Index() const { return m_index; }

    // Number of entries: those that walking from the first reaches, whatever
    // the count in the archive's end record says; 0 when none is open.
    std::int64_t CountEntries();
    // Makes the entry at a zero-based index current.
    bool SeekEntry(std::int64_t index);
    // The zero-based index of the current entry; -1 when there is none.
    std::int64_t CurrentIndex() const { return m_current; }
    bool ReadEntryInfo(std::int64_t index, ZipEntryInfo& info);
    // Clears info and fills it from the current entry.
    bool ReadCurrentInfo(ZipEntryInfo& info);

    // Move to the first / next entry, or with an extension filter (without its
    // dot, compared ignoring case; null or empty: none) to the first / next
    // entry whose name has that extension. Listing the whole archive in one
    // pass is SeekFirst(nullptr), then SeekNext(nullptr) until it fails.
    bool SeekFirst(const char* extension);
    bool SeekNext(const char* extension);

    // Makes the entry of that name ("/" separators, case ignored; stored
    // with "/" or "\\") current. With matchBareName, a name that is not found
    // is then compared with the last component of every entry that has a
    // folder part; the first such wins.
    bool FindEntry(const char* name, bool matchBareName);

    // False, storing nothing, when the path is a file; otherwise stores it as
    // the target folder and answers whether the folder exists afterwards.
    bool SetTargetFolder(const std::string& folder);
    const std::string& TargetFolder() const { return targetFolder; }

    // Writes the current entry below folder (null: the target folder), with its
    // folders (or only its bare name with flattenPath), and gives the file the
    // entry's time. True when all the data was written, or the entry is a folder.
    // False, writing nothing, for an entry whose name could lead outside the
    // folder, an encrypted entry, or an output path the platform cannot take.
    bool ExtractCurrent(const char* folder, bool flattenPath);

    // Inflates the current entry into memory (bytes). False, with the reason,
    // for a folder entry, an encrypted one, one larger than maxBytes, or data
    // that cannot be inflated or whose checksum does not match.
    bool ReadCurrent(std::string& bytes, std::uint64_t maxBytes, std::string& reason);

    // Where ExtractCurrent writes an entry: folder, "\" unless it ends in one,
    // then the name (its last component with flattenPath).
    static std::string OutputPath(const std::string& folder, const std::string& entryName, bool flattenPath);

    // Creates the folder and its missing parents. A path without "\" is taken
    // as present (the top of a path, such as a drive). True when it exists.
    static bool MakeFolderPath(const std::string& path);
    // MakeFolderPath of the part before the last "\"; false without any "\".
    static bool MakeParentFolders(const std::string& filePath);
    // Sets the file's last-write (and creation, where kept) time to the DOS
    // date and time, taken as local time; the last-access time stays.
    static bool StampEntryTime(const std::string& filePath, std::uint32_t dosDateTime);

private:
    static constexpr std::int64_t kNoEntry = -1;

    // Reads the current entry's name; false when that fails.
    bool ReadExtensionMatch(const char* extension, bool& matches);
    // Steps to the next entry as minizip does: past the last one the current
    // entry stays when the walk ended at the end record's count, and is lost
    // when it ended at a record that does not parse.
    bool StepToNext();

    void* archiveHandle = nullptr;  // minizip's unzFile; null when closed
    std::string targetFolder;       // default folder for ExtractCurrent
    std::shared_ptr<const CArchiveIndex> m_index;
    std::int64_t m_current = kNoEntry;  // the current entry; kNoEntry when there is none
};

}  // namespace velquor
