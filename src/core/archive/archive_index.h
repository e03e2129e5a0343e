#pragma once
// The entries of one zip archive, from its central directory read in one
// piece and parsed once: every entry's ZipEntryInfo, exactly as minizip gives
// it, where minizip finds each entry, and lookups by name through hash tables.
//
// The entries are those minizip's own walk reaches (unzGoToFirstFile, then
// unzGoToNextFile until it fails): it stops at the count the end record gives
// unless that count is 0xFFFF, and in any case at the first record that does
// not begin with a directory record's signature. So an end record that claims
// no entries, or 0xFFFF, while the directory holds records, still gives them.
//
// An index does not change once built; readers of the same archive, on any
// thread, can share one (CZipReader::OpenArchive takes it) as long as the file
// is still the one indexed (IsCurrent).

#include "core/archive/archive_file.h"
#include "core/archive/entry_name_table.h"
#include "core/archive/zip_end_record.h"
#include "core/archive/zip_entry_info.h"
#include "core/archive/zip_field_cursor.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

// Where minizip's unzGoToFilePos64 finds an entry (its unz64_file_pos).
struct ZipEntryPosition {
    std::uint64_t directoryOffset = 0;  // pos_in_zip_directory
    std::uint64_t number = 0;           // num_of_file
};

class CArchiveIndex {
public:
    // The most bytes read for a directory: from its start to the end of the
    // file. Far more than any real archive needs (100,000 entries take some
    // 8 MiB); an archive that claims more is refused.
    static constexpr std::uint64_t kMaxDirectoryBytes = std::uint64_t{256} << 20;

    // Indexes the archive at a native path. Null when minizip would refuse to
    // open it, when its directory is larger than kMaxDirectoryBytes, or when
    // the file cannot be read or the memory cannot be had.
    static std::shared_ptr<const CArchiveIndex> Build(const std::string& nativePath);
    // How many directories Build has read in this process, refused ones
    // included: what shows that a kept index spared a reader the walk.
    static std::uint64_t DirectoriesRead();

    const std::string& NativePath() const { return m_nativePath; }
    const ArchiveFileIdentity& Identity() const { return m_identity; }
    // True when the file at nativePath is the one indexed: the same path, and
    // the same size, modification time and file number as when it was read.
    bool IsCurrentFor(const std::string& nativePath) const;

    // True when minizip opens the archive only behind one zero byte (an
    // archive that begins with its end record; see FillArchiveFileFunctions).
    bool OpensPadded() const { return m_padding != 0; }

    std::int64_t Count() const { return static_cast<std::int64_t>(m_entryCount); }
    // True when the walk ended at the end record's count; false when it ended
    // at a record that does not parse (then minizip has no current entry
    // after stepping past the last one).
    bool EndsAtCount() const { return m_endsAtCount; }
    ZipEntryPosition Position(std::int64_t index) const;

    // As CZipReader::ReadCurrentInfo gives it from minizip; false for an index
    // outside the archive or an entry whose name or comment cannot be read
    // (info is cleared either way).
    bool ReadInfo(std::int64_t index, ZipEntryInfo& info) const;
    // Only the name of ReadInfo.
    bool ReadName(std::int64_t index, std::string& name) const;
    // The name of ReadName in place, its separators as stored ("/" not
    // turned into "\"), valid while the index lives; nothing where ReadName fails.
    std::optional<std::string_view> NameInPlace(std::int64_t index) const;

    // Lookups; each gives the first entry in archive order, or -1. Until
    // PrepareLookups has run they compare the names one by one, which for a
    // single lookup costs less than making the tables.
    // As minizip's unzLocateFile(name, 2): the stored name (up to a zero byte)
    // equal to name ignoring the case of ASCII letters. minizip searches only
    // up to the first entry whose name cannot be read, and takes no name of
    // 256 bytes or more.
    std::int64_t FindStoredName(const char* name) const;
    // The name as listed equal to name ignoring case (EqualsIgnoringCase),
    // either separator taken for the other; only entries before the first
    // one that cannot be read take part.
    std::int64_t FindListedName(std::string_view name) const;
    // The last component of a listed name that has a folder part equal to
    // name ignoring case; the same entries take part.
    std::int64_t FindBareName(std::string_view name) const;

    // Makes the hash tables of the lookups, once; for an index that many
    // lookups will use (a listing worker can make them for the window).
    void PrepareLookups() const;

private:
    // One entry: where its record and comment lie in m_directory, and its
    // sizes after any zip64 field.
    struct Entry {
        std::uint32_t record = 0;
        std::uint32_t comment = 0;
        std::uint32_t packedSize = 0;
        std::uint32_t unpackedSize = 0;
        std::uint16_t nameLength = 0;  // a name that can be read follows the record's fixed part
        bool readable = false;         // its name and comment can be read
        bool nameReadable = false;     // the part of its name minizip's search reads can be read
    };

    CArchiveIndex() = default;
    bool Read(const CArchiveFile& file, std::uint64_t padding);
    void Walk(const ZipDirectoryPlace& place);
    std::uint64_t RecordPosition(const Entry& entry) const { return m_directory.Start() + entry.record; }
    // The name of an entry whose name can be read, cut as a buffer of that
    // capacity cuts it.
    std::string_view NameText(const Entry& entry, std::uint64_t capacity) const;
    // The entry's name as each lookup compares it; nothing when the entry
    // does not take part in that lookup.
    std::optional<std::string_view> StoredName(std::uint32_t entry) const;
    std::optional<std::string_view> ListedName(std::uint32_t entry) const;
    std::optional<std::string_view> BareName(std::uint32_t entry) const;
    // The first entry below `limit` whose name (as nameOf gives it) has the key.
    std::int64_t FindByKey(const CEntryNameTable& table, std::string_view key, std::uint32_t limit,
                           std::optional<std::string_view> (CArchiveIndex::*nameOf)(std::uint32_t) const) const;

    std::string m_nativePath;
    ArchiveFileIdentity m_identity;
    std::uint64_t m_padding = 0;
    std::uint64_t m_directoryOffset = 0;  // of the first record, as minizip counts it
    CZipBytes m_directory;                // from the first record to the end of the file
    // Room for as many entries as the directory could hold records.
    CArchiveBuffer m_entryMemory;
    Entry* m_entries = nullptr;
    std::size_t m_entryCount = 0;
    bool m_endsAtCount = false;
    // Entries before these take part in the lookups by listed / stored name.
    std::uint32_t m_readableCount = 0;
    std::uint32_t m_nameReadableCount = 0;
    mutable std::once_flag m_lookupsMade;
    mutable std::atomic<bool> m_lookupsReady{false};
    mutable CEntryNameTable m_listedNames;  // by the key of the listed name
    mutable CEntryNameTable m_bareNames;    // by the key of the listed name's last component
};

}  // namespace velquor
