/*
 * Builds, for one zip archive, an in-memory copy of its central directory and an entry table that
 * reproduces how minizip reads those records, so that names, sizes and positions found here agree
 * with minizip's. Build opens the file. Read locates the directory and loads the bytes from its
 * first record to the end of the file. Walk then decodes records into Entry values until one fails
 * or the directory's entry count is reached. Name searches scan entries in order until
 * PrepareLookups has filled the hash tables once, and follow table chains after that. The file's
 * identity is kept so IsCurrentFor can tell whether the index still matches the file.
 */
#include "core/archive/archive_index.h"

#include "core/platform/path_rules.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace velquor {
namespace {

constexpr std::uint32_t kRecordSignature = 0x02014b50;
// A size or offset that the zip64 field gives. minizip compares with
// (unsigned long)-1: 0xFFFFFFFF where long has 32 bits (Windows), and where
// it has 64 a value no 32-bit field holds, so that there minizip never takes
// the zip64 field's values, nor steps over them.
constexpr std::uint64_t kZip64Marker = static_cast<unsigned long>(-1);
constexpr std::uint16_t kZip64FieldId = 0x0001;

// A central directory record: its fixed part and the offsets of its fields.
constexpr std::uint64_t kRecordSize = 46;
constexpr unsigned kVersionMadeByAt = 4;
constexpr unsigned kVersionNeededAt = 6;
constexpr unsigned kFlagsAt = 8;
constexpr unsigned kMethodAt = 10;
constexpr unsigned kDosDateTimeAt = 12;
constexpr unsigned kCrc32At = 16;
constexpr unsigned kPackedSizeAt = 20;
constexpr unsigned kUnpackedSizeAt = 24;
constexpr unsigned kNameLengthAt = 28;
constexpr unsigned kExtraLengthAt = 30;
constexpr unsigned kCommentLengthAt = 32;
constexpr unsigned kInternalAttributesAt = 36;
constexpr unsigned kExternalAttributesAt = 38;
constexpr unsigned kLocalHeaderAt = 42;

// minizip's search by name reads names into a buffer of this size, and takes
// no name as long as that.
constexpr std::uint64_t kSearchNameCapacity = 256;

struct RecordFields {
    std::uint32_t versionMadeBy = 0;
    std::uint32_t versionNeeded = 0;
    std::uint32_t flags = 0;
    std::uint32_t method = 0;
    std::uint32_t dosDateTime = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t unpackedSize = 0;
    std::uint32_t nameLength = 0;
    std::uint32_t extraLength = 0;
    std::uint32_t commentLength = 0;
    std::uint32_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint64_t localHeader = 0;
    std::uint64_t end = 0;  // where minizip's reading stands after the fixed part
};

// The fixed part of the record at a position; false when no record begins there.
bool ReadRecordFields(const CZipBytes& bytes, std::uint64_t position, RecordFields& f) {
    // When all 46 bytes are present, the fields are read directly at their offsets; otherwise the
    // cursor path below follows minizip's field-by-field reads.
    if (bytes.Holds(position, kRecordSize)) {
        const unsigned char* r = bytes.At(position);
        if (ReadLittleEndian32(r) != kRecordSignature) return false;
        f.versionMadeBy = ReadLittleEndian16(r + kVersionMadeByAt);
        f.versionNeeded = ReadLittleEndian16(r + kVersionNeededAt);
        f.flags = ReadLittleEndian16(r + kFlagsAt);
        f.method = ReadLittleEndian16(r + kMethodAt);
        f.dosDateTime = ReadLittleEndian32(r + kDosDateTimeAt);
        f.crc32 = ReadLittleEndian32(r + kCrc32At);
        f.packedSize = ReadLittleEndian32(r + kPackedSizeAt);
        f.unpackedSize = ReadLittleEndian32(r + kUnpackedSizeAt);
        f.nameLength = ReadLittleEndian16(r + kNameLengthAt);
        f.extraLength = ReadLittleEndian16(r + kExtraLengthAt);
        f.commentLength = ReadLittleEndian16(r + kCommentLengthAt);
        f.internalAttributes = ReadLittleEndian16(r + kInternalAttributesAt);
        f.externalAttributes = ReadLittleEndian32(r + kExternalAttributesAt);
        f.localHeader = ReadLittleEndian32(r + kLocalHeaderAt);
        f.end = position + kRecordSize;
        return true;
    }
    // A record cut short by the end of the file, read as minizip reads one.
    CZipFieldCursor cursor(bytes, position);
    // Each Field call advances the cursor by its width, so the calls must keep the record's layout
    // order.
    if (cursor.Field(4) != kRecordSignature) return false;
    f.versionMadeBy = static_cast<std::uint32_t>(cursor.Field(2));
    f.versionNeeded = static_cast<std::uint32_t>(cursor.Field(2));
    f.flags = static_cast<std::uint32_t>(cursor.Field(2));
    f.method = static_cast<std::uint32_t>(cursor.Field(2));
    f.dosDateTime = static_cast<std::uint32_t>(cursor.Field(4));
    f.crc32 = static_cast<std::uint32_t>(cursor.Field(4));
    f.packedSize = cursor.Field(4);
    f.unpackedSize = cursor.Field(4);
    f.nameLength = static_cast<std::uint32_t>(cursor.Field(2));
    f.extraLength = static_cast<std::uint32_t>(cursor.Field(2));
    f.commentLength = static_cast<std::uint32_t>(cursor.Field(2));
    cursor.Field(2);  // disk number start
    f.internalAttributes = static_cast<std::uint32_t>(cursor.Field(2));
    f.externalAttributes = static_cast<std::uint32_t>(cursor.Field(4));
    f.localHeader = cursor.Field(4);
    f.end = cursor.Position();
    return true;
}

// Text of up to capacity bytes at a position, ending at a zero byte, as
// minizip's buffers give it to C strings. The bytes must be there.
std::string_view TextAt(const CZipBytes& bytes, std::uint64_t position, std::uint64_t length, std::uint64_t capacity) {
    // The text is cut at the capacity, and a zero byte ends it earlier: length 10 with a zero at
    // byte 3 gives three characters.
    length = std::min(length, capacity);
    if (length == 0) return {};
    const char* at = reinterpret_cast<const char*>(bytes.At(position));
    return std::string_view(at, ::strnlen(at, static_cast<std::size_t>(length)));
}

// Only a to z are folded to upper case; bytes of 0x80 and above must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 0x20);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 0x20);
        if (x != y) return false;
    }
    return true;
}

// True only when the file's first four bytes are the end record's signature.
bool StartsWithEndRecord(const CArchiveFile& file) {
    unsigned char signature[4] = {};
    return file.ReadAt(0, signature, sizeof signature) == sizeof signature && signature[0] == 'P' &&
           signature[1] == 'K' && signature[2] == 5 && signature[3] == 6;
}

}  // namespace

namespace {

// A tally of directory reads across all indexes and threads, kept with relaxed ordering.
std::atomic<std::uint64_t> directoriesRead{0};

}  // namespace

std::uint64_t CArchiveIndex::DirectoriesRead() { return directoriesRead.load(std::memory_order_relaxed); }

std::shared_ptr<const CArchiveIndex> CArchiveIndex::Build(const std::string& nativePath) {
    CArchiveFile file;
    if (!file.Open(nativePath)) return nullptr;
    // Counted once for each opened file, even when its directory then fails to read.
    directoriesRead.fetch_add(1, std::memory_order_relaxed);
    // A failed allocation while building gives a null result, like any other unreadable archive.
    try {
        std::shared_ptr<CArchiveIndex> index(new CArchiveIndex);
        // minizip never finds an end record at the very start of a file, so an
        // archive that is nothing but one opens only behind a zero byte.
        if (!index->Read(file, 0) && !(StartsWithEndRecord(file) && index->Read(file, 1))) return nullptr;
        // Set only on success. IsCurrentFor compares against this exact path string and the
        // identity taken when the file was opened.
        index->m_nativePath = nativePath;
        index->m_identity = file.Identity();
        return index;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CArchiveIndex::IsCurrentFor(const std::string& nativePath) const {
    // Paths are compared as strings, so another spelling of the same file counts as not current.
    if (nativePath != m_nativePath) return false;
    const std::optional<ArchiveFileIdentity> identity = IdentifyArchiveFile(nativePath);
    return identity && *identity == m_identity;
}

bool CArchiveIndex::Read(const CArchiveFile& file, std::uint64_t padding) {
    // Reset first, so a padded Read after a failed unpadded one starts from nothing.
    m_padding = padding;
    m_entries = nullptr;
    m_entryCount = 0;
    const std::optional<ZipDirectoryPlace> place = FindZipDirectory(file, padding);
    if (!place) return false;
    // Positions count the padding byte, as minizip sees the padded file.
    const std::uint64_t size = file.Size() + padding;
    const std::uint64_t first = place->FirstRecord();
    // A 1000-byte file whose first record is at 900 loads 100 bytes; a first record past the end
    // gives an empty span.
    const std::uint64_t span = first < size ? size - first : 0;
    if (span > kMaxDirectoryBytes) return false;
    if (!m_directory.Load(file, padding, first, span)) return false;
    m_directoryOffset = place->directoryOffset;
    // Each record takes at least its fixed part within the directory.
    const std::uint64_t mostEntries = span / kRecordSize + 1;
    // The first test keeps the byte count from overflowing size_t.
    if (mostEntries > SIZE_MAX / sizeof(Entry) ||
        !m_entryMemory.Allocate(static_cast<std::size_t>(mostEntries * sizeof(Entry))))
        return false;
    m_entries = reinterpret_cast<Entry*>(m_entryMemory.Data());
    Walk(*place);
    // Counts the unbroken run of entries, from the first, whose flag is set: flags 1,1,0,1 give 2.
    const auto firstWithout = [this](bool Entry::*flag) {
        Entry* end = m_entries + m_entryCount;
        return static_cast<std::uint32_t>(std::find_if(m_entries, end, [flag](const Entry& e) { return !(e.*flag); }) -
                                          m_entries);
    };
    m_readableCount = firstWithout(&Entry::readable);
    m_nameReadableCount = firstWithout(&Entry::nameReadable);
    return true;
}

void CArchiveIndex::Walk(const ZipDirectoryPlace& place) {
    m_endsAtCount = false;
    std::uint64_t offset = place.directoryOffset;  // minizip's position in the directory
    for (std::uint64_t number = 0;; ++number) {
        // The record's position is minizip's directory offset plus place.BytesBefore(). Entries
        // store it relative to m_directory.Start().
        const std::uint64_t position = offset + place.BytesBefore();
        RecordFields f;
        if (!ReadRecordFields(m_directory, position, f)) return;

        // minizip takes the sizes from a zip64 field in place of those marked
        // so. It reads that field's values where they are due, not where the
        // field's own length puts them, and from where that leaves it reads
        // the comment: kept, as the comment minizip gives depends on it.
        CZipFieldCursor cursor(m_directory, f.end);
        std::uint64_t packed = f.packedSize, unpacked = f.unpackedSize, localHeader = f.localHeader;
        // Without an extra field the cursor is left alone, and the comment follows straight after
        // the name.
        if (f.extraLength != 0) {
            if (!cursor.Skip(f.nameLength)) return;
            for (std::uint64_t taken = 0; taken < f.extraLength;) {
                const std::uint64_t id = cursor.Field(2);
                const std::uint64_t length = cursor.Field(2);
                if (id == kZip64FieldId) {
                    // Only sizes whose 32-bit field held the marker are read, in the order
                    // unpacked, packed, local header. A record with only the packed size marked
                    // reads one 8-byte value.
                    if (unpacked == kZip64Marker) unpacked = cursor.Field(8);
                    if (packed == kZip64Marker) packed = cursor.Field(8);
                    if (localHeader == kZip64Marker) localHeader = cursor.Field(8);
                } else if (!cursor.Skip(length)) {
                    return;  // minizip's seek fails there, and with it the record
                }
                // The loop advances by the declared length, while the cursor moved only by the
                // values read; this is how commentAt can differ from name plus extra length.
                taken += 4 + length;
            }
        }
        const std::uint64_t commentAt = f.extraLength != 0 ? cursor.Position() : f.end + f.nameLength;

        Entry entry;
        // Position adds m_directoryOffset back to this to give minizip's offset of the record.
        entry.record = static_cast<std::uint32_t>(position - m_directory.Start());
        entry.packedSize = static_cast<std::uint32_t>(packed);
        entry.unpackedSize = static_cast<std::uint32_t>(unpacked);
        entry.nameLength = static_cast<std::uint16_t>(f.nameLength);
        // Only as much of the name as a buffer of the given capacity would take must be loaded. An
        // empty name always counts as present.
        const auto nameThere = [&](std::uint64_t capacity) {
            return f.nameLength == 0 || m_directory.Holds(f.end, std::min<std::uint64_t>(f.nameLength, capacity));
        };
        const bool commentThere =
            f.commentLength == 0 ||
            m_directory.Holds(commentAt, std::min<std::uint64_t>(f.commentLength, kZipCommentCapacity));
        // nameReadable asks only for the name up to the search buffer. readable also asks for the
        // name up to kZipNameCapacity and the comment up to kZipCommentCapacity. Read counts each
        // run separately.
        entry.nameReadable = nameThere(kSearchNameCapacity);
        entry.readable = nameThere(kZipNameCapacity) && commentThere;
        // comment keeps its default when the record has no comment or is not readable.
        if (entry.readable && f.commentLength != 0)
            entry.comment = static_cast<std::uint32_t>(commentAt - m_directory.Start());
        // Constructed with placement new in the memory allocated in Read.
        new (m_entries + m_entryCount++) Entry(entry);

        // An entry count of 0xFFFF is not used as a limit, so the walk goes on until a record
        // fails. Any other count stops it after that many entries.
        if (place.entryCount != 0xFFFF && number + 1 == place.entryCount) {
            m_endsAtCount = true;
            return;
        }
        // The next record follows the full declared lengths of name, extra field and comment.
        offset += kRecordSize + f.nameLength + f.extraLength + f.commentLength;
    }
}

std::string_view CArchiveIndex::NameText(const Entry& entry, std::uint64_t capacity) const {
    return TextAt(m_directory, RecordPosition(entry) + kRecordSize, entry.nameLength, capacity);
}

std::optional<std::string_view> CArchiveIndex::StoredName(std::uint32_t entry) const {
    // Entries beyond the unbroken run of present names have no stored name.
    if (entry >= m_nameReadableCount) return std::nullopt;
    return NameText(m_entries[entry], kSearchNameCapacity);
}

std::optional<std::string_view> CArchiveIndex::ListedName(std::uint32_t entry) const {
    if (entry >= m_readableCount) {
        // Only the search by stored name reaches this entry, and only with a
        // name shorter than its buffer.
        const std::optional<std::string_view> stored = StoredName(entry);
        // A name that fills the whole search buffer cannot be found by that search, so it is not
        // listed either.
        if (!stored || stored->size() >= kSearchNameCapacity) return std::nullopt;
        return stored;
    }
    return NameText(m_entries[entry], kZipNameCapacity);
}

std::optional<std::string_view> CArchiveIndex::BareName(std::uint32_t entry) const {
    if (entry >= m_readableCount) return std::nullopt;
    const std::string_view name = *ListedName(entry);
    const std::size_t slash = name.find_last_of("/\\");
    if (slash == std::string_view::npos) return std::nullopt;
    return name.substr(slash + 1);
}

void CArchiveIndex::PrepareLookups() const {
    // call_once builds both tables at most once, even with concurrent callers. The release store
    // below lets any reader that sees m_lookupsReady also see the filled tables.
    std::call_once(m_lookupsMade, [this] {
        m_listedNames.Reset(m_nameReadableCount);
        m_bareNames.Reset(m_readableCount);
        std::string key;
        const auto file = [&](CEntryNameTable& table, std::uint32_t entry,
                              std::optional<std::string_view> (CArchiveIndex::*nameOf)(std::uint32_t) const) {
            const std::optional<std::string_view> name = (this->*nameOf)(entry);
            if (!name) return;
            MakeNameLookupKey(*name, key);
            table.Add(CEntryNameTable::Hash(key.data(), key.size()), entry, [&](std::uint32_t other) {
                const std::optional<std::string_view> otherName = (this->*nameOf)(other);
                return otherName && HasNameLookupKey(*otherName, key);
            });
        };
        // Entries are filed from the last down to entry 0. BareName gives nothing for entries
        // beyond m_readableCount, so those are left out of m_bareNames.
        for (std::uint32_t i = m_nameReadableCount; i-- > 0;) {
            file(m_listedNames, i, &CArchiveIndex::ListedName);
            file(m_bareNames, i, &CArchiveIndex::BareName);
        }
        m_lookupsReady.store(true, std::memory_order_release);
    });
}

std::int64_t CArchiveIndex::FindByKey(const CEntryNameTable& table, std::string_view key, std::uint32_t limit,
                                      std::optional<std::string_view> (CArchiveIndex::*nameOf)(std::uint32_t)
                                          const) const {
    const auto hasKey = [&](std::uint32_t entry) {
        const std::optional<std::string_view> name = (this->*nameOf)(entry);
        return name && HasNameLookupKey(*name, key);
    };
    // Until the tables are ready, the search scans entries in order, which finds the same first
    // match.
    if (m_lookupsReady.load(std::memory_order_acquire)) {
        // The first entry of a chain is the first of its name in the archive.
        const std::uint32_t first = table.First(CEntryNameTable::Hash(key.data(), key.size()), hasKey);
        // A match at or beyond limit counts as none.
        return first < limit ? std::int64_t{first} : -1;
    }
    for (std::uint32_t i = 0; i < limit; ++i) {
        if (hasKey(i)) return i;
    }
    return -1;
}

ZipEntryPosition CArchiveIndex::Position(std::int64_t index) const {
    // An out-of-range index gives a default position.
    if (index < 0 || index >= Count()) return {};
    return {m_directoryOffset + m_entries[static_cast<std::size_t>(index)].record, static_cast<std::uint64_t>(index)};
}

bool CArchiveIndex::ReadInfo(std::int64_t index, ZipEntryInfo& info) const {
    info = ZipEntryInfo{};
    if (index < 0 || index >= Count()) return false;
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    // Entries lacking the bytes for their name or comment report no info.
    if (!entry.readable) return false;
    RecordFields f;
    // The fixed fields are read again from the loaded bytes; each Entry keeps only sizes and
    // offsets.
    ReadRecordFields(m_directory, RecordPosition(entry), f);
    info.name = TextAt(m_directory, f.end, f.nameLength, kZipNameCapacity);
    info.comment = TextAt(m_directory, m_directory.Start() + entry.comment, f.commentLength, kZipCommentCapacity);
    info.versionMadeBy = f.versionMadeBy;
    info.versionNeeded = f.versionNeeded;
    info.flags = f.flags;
    info.method = f.method;
    info.dosDateTime = f.dosDateTime;
    info.crc32 = f.crc32;
    info.packedSize = entry.packedSize;
    info.unpackedSize = entry.unpackedSize;
    info.internalAttributes = f.internalAttributes;
    info.externalAttributes = f.externalAttributes;
    std::replace(info.name.begin(), info.name.end(), '/', '\\');
    info.isFolder = !info.name.empty() && info.name.back() == '\\';
    return true;
}

bool CArchiveIndex::ReadName(std::int64_t index, std::string& name) const {
    name.clear();
    const std::optional<std::string_view> inPlace = NameInPlace(index);
    if (!inPlace) return false;
    name = *inPlace;
    std::replace(name.begin(), name.end(), '/', '\\');
    return true;
}

std::optional<std::string_view> CArchiveIndex::NameInPlace(std::int64_t index) const {
    if (index < 0 || index >= Count()) return std::nullopt;
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    if (!entry.readable) return std::nullopt;
    return NameText(entry, kZipNameCapacity);
}

std::int64_t CArchiveIndex::FindStoredName(const char* name) const {
    if (!name) return -1;
    const std::string_view wanted(name);
    // A name as long as the search buffer, or longer, never matches.
    if (wanted.size() >= kSearchNameCapacity) return -1;
    // Every name equal ignoring ASCII case is equal ignoring the code page's
    // case: the candidates are the entries of the name's lookup key.
    const auto matches = [&](std::uint32_t entry) { return EqualsIgnoringAsciiCase(*StoredName(entry), wanted); };
    if (!m_lookupsReady.load(std::memory_order_acquire)) {
        for (std::uint32_t i = 0; i < m_nameReadableCount; ++i) {
            if (matches(i)) return i;
        }
        return -1;
    }
    std::string key;
    MakeNameLookupKey(wanted, key);
    const std::uint32_t first =
        m_listedNames.First(CEntryNameTable::Hash(key.data(), key.size()), [&](std::uint32_t entry) {
            const std::optional<std::string_view> listed = ListedName(entry);
            return listed && HasNameLookupKey(*listed, key);
        });
    // Entries sharing a lookup key need not be equal ignoring ASCII case, so each one on the chain
    // is compared in turn.
    for (std::uint32_t i = first; i != CEntryNameTable::kNone; i = m_listedNames.Next(i)) {
        if (matches(i)) return i;
    }
    return -1;
}

std::int64_t CArchiveIndex::FindListedName(std::string_view name) const {
    std::string key;
    MakeNameLookupKey(name, key);
    // Only readable entries can match here.
    return FindByKey(m_listedNames, key, m_readableCount, &CArchiveIndex::ListedName);
}

std::int64_t CArchiveIndex::FindBareName(std::string_view name) const {
    std::string key;
    MakeNameLookupKey(name, key);
    return FindByKey(m_bareNames, key, m_readableCount, &CArchiveIndex::BareName);
}

}  // namespace velquor
