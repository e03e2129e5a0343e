/*
 * Reads a zip archive through minizip directly, using the same archive file functions as the
 * reader, and compares the result with CZipReader and its CArchiveIndex. CMinizipWalk opens the
 * archive and walks it once, collecting each entry's record, directory position and, for the first
 * few entries, data. It also looks names up by the rules the reader is held to.
 * DifferenceFromMinizip drives both sides in a fixed order: open, count, fields and positions per
 * entry, state after the last entry, lookups before and after PrepareLookups, then extraction. It
 * returns a text naming the first disagreement, or an empty string.
 */
#include "minizip_walk.h"

#include "core/archive/archive_file_functions.h"
#include "core/archive/zip_reader.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace velquor::test {
namespace {

unzFile Handle(void* handle) { return static_cast<unzFile>(handle); }

// True when the file's first four bytes are the end-of-central-directory signature, that is, when
// the archive opens with its end record, as an archive with no entries does. An unreadable or
// shorter file gives false.
bool StartsWithEndRecord(const std::string& nativePath) {
    std::FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (!file) return false;
    unsigned char signature[4] = {};
    const bool read = std::fread(signature, 1, sizeof signature, file) == sizeof signature;
    std::fclose(file);
    return read && std::memcmp(signature, "PK\5\6", 4) == 0;
}

// minizip may cut a name or comment at the buffer's capacity, leaving it without a terminator. So
// the length is the lesser of the capacity and the stored length, and strnlen then stops at any
// NUL inside it. For example, a stored length of 10 with a NUL at byte 4 gives 4 characters.
std::string TextFromBuffer(const char* buffer, std::size_t capacity, unsigned long stored) {
    const std::size_t length = std::min<std::size_t>(capacity, stored);
    return std::string(buffer, ::strnlen(buffer, length));
}

// Fills info from minizip's current record in the same shape the reader reports: "/" becomes "\"
// and a trailing "\" marks a folder. info is reset first, so a failed read leaves nothing from an
// earlier entry. The extra field is not fetched.
bool ReadCurrentInfo(unzFile handle, ZipEntryInfo& info) {
    info = ZipEntryInfo{};
    unz_file_info record{};
    char name[kZipNameCapacity];
    char comment[kZipCommentCapacity];
    if (unzGetCurrentFileInfo(handle, &record, name, sizeof name, nullptr, 0, comment, sizeof comment) != UNZ_OK)
        return false;
    info.name = TextFromBuffer(name, sizeof name, record.size_filename);
    info.comment = TextFromBuffer(comment, sizeof comment, record.size_file_comment);
    info.versionMadeBy = static_cast<std::uint32_t>(record.version);
    info.versionNeeded = static_cast<std::uint32_t>(record.version_needed);
    info.flags = static_cast<std::uint32_t>(record.flag);
    info.method = static_cast<std::uint32_t>(record.compression_method);
    info.dosDateTime = static_cast<std::uint32_t>(record.dosDate);
    info.crc32 = static_cast<std::uint32_t>(record.crc);
    info.packedSize = static_cast<std::uint32_t>(record.compressed_size);
    info.unpackedSize = static_cast<std::uint32_t>(record.uncompressed_size);
    info.internalAttributes = static_cast<std::uint32_t>(record.internal_fa);
    info.externalAttributes = static_cast<std::uint32_t>(record.external_fa);
    std::replace(info.name.begin(), info.name.end(), '/', '\\');
    info.isFolder = !info.name.empty() && info.name.back() == '\\';
    return true;
}

// Reads the current entry in 20480-byte pieces and stops as soon as the data passes limit, marking
// it tooLarge. complete needs the last read to return 0 (end of data, not an error), no overflow,
// and no CRC error from the close. For example, a limit of 70000 and 70000 bytes of data give
// 61440 after three reads, 70000 after the fourth, then 0, so the data is complete. If the entry
// cannot be opened, the result stays default-constructed.
MinizipData ReadData(unzFile handle, std::size_t limit) {
    MinizipData result;
    if (unzOpenCurrentFile(handle) != UNZ_OK) return result;
    char buffer[20480];
    int delivered = 0;
    while ((delivered = unzReadCurrentFile(handle, buffer, sizeof buffer)) > 0) {
        result.data.append(buffer, static_cast<std::size_t>(delivered));
        if (result.data.size() > limit) {
            result.tooLarge = true;
            break;
        }
    }
    // The entry is closed even after a break, so minizip has no open entry when the walk moves on.
    const int closed = unzCloseCurrentFile(handle);
    result.complete = !result.tooLarge && delivered == 0 && closed != UNZ_CRCERROR;
    return result;
}

}  // namespace

CMinizipWalk::~CMinizipWalk() {
    if (m_handle) unzClose(Handle(m_handle));
}

// Opens with the shared file functions. Only if that fails and the file begins with an end record,
// it tries again with the functions filled with their second argument set to true. m_handle stays
// null when both attempts fail.
bool CMinizipWalk::Open(const std::string& nativePath) {
    zlib_filefunc64_def functions{};
    FillArchiveFileFunctions(functions);
    m_handle = unzOpen2_64(nativePath.c_str(), &functions);
    if (!m_handle && StartsWithEndRecord(nativePath)) {
        FillArchiveFileFunctions(functions, true);
        m_handle = unzOpen2_64(nativePath.c_str(), &functions);
    }
    return m_handle != nullptr;
}

// Steps from the first entry through each next one until minizip stops returning UNZ_OK. For each
// entry it keeps whether the record was readable, its offset and number in the directory, and, for
// the first withData entries, its data. Afterwards one more record read shows whether minizip
// still treats some entry as current past the end.
MinizipListing CMinizipWalk::Walk(std::size_t withData, std::size_t dataLimit) {
    MinizipListing listing;
    for (int step = unzGoToFirstFile(Handle(m_handle)); step == UNZ_OK; step = unzGoToNextFile(Handle(m_handle))) {
        MinizipEntry& entry = listing.entries.emplace_back();
        entry.readable = ReadCurrentInfo(Handle(m_handle), entry.info);
        unz64_file_pos position{};
        unzGetFilePos64(Handle(m_handle), &position);
        entry.directoryOffset = position.pos_in_zip_directory;
        entry.number = position.num_of_file;
        // The size already counts this entry, so a withData of 2 reads data for entries 0 and 1
        // only.
        if (listing.entries.size() <= withData) entry.data = ReadData(Handle(m_handle), dataLimit);
    }
    ZipEntryInfo info;
    listing.readableAfterEnd = ReadCurrentInfo(Handle(m_handle), info);
    return listing;
}

// Returns the index of the entry found, or -1. It first asks unzLocateFile, with 2 meaning letter
// case is ignored. That compares the name as stored, so names with "/" are found there. Otherwise
// it walks every entry comparing whole names with "/" turned into "\", ignoring case. With
// matchBareName, it remembers the first entry whose part after the last "\" equals name. An
// unreadable record ends the walk early.
std::int64_t CMinizipWalk::Find(const char* name, bool matchBareName) {
    unzFile handle = Handle(m_handle);
    const auto current = [handle] {
        unz64_file_pos position{};
        unzGetFilePos64(handle, &position);
        return static_cast<std::int64_t>(position.num_of_file);
    };
    if (unzGoToFirstFile(handle) == UNZ_OK && unzLocateFile(handle, name, 2) == UNZ_OK) return current();
    std::string wanted = name;
    std::replace(wanted.begin(), wanted.end(), '/', '\\');
    std::int64_t bareMatch = -1;
    for (int step = unzGoToFirstFile(handle); step == UNZ_OK; step = unzGoToNextFile(handle)) {
        ZipEntryInfo info;
        if (!ReadCurrentInfo(handle, info)) break;
        // A whole-name match returns at once, even after an earlier bare match. For example,
        // looking up "Ships.txt" returns the entry named "Ships.txt" over an earlier
        // "Data\Ships.txt".
        if (EqualsIgnoringCase(info.name, wanted)) return current();
        const std::size_t slash = info.name.rfind('\\');
        // The bare comparison uses name as given, not the converted form, so a name that itself
        // holds a separator never matches here.
        if (matchBareName && bareMatch < 0 && slash != std::string::npos &&
            EqualsIgnoringCase(std::string_view(info.name).substr(slash + 1), name))
            bareMatch = current();
    }
    return bareMatch;
}

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The first field in which two entry records differ, or empty.
std::string FieldDifference(const ZipEntryInfo& index, const ZipEntryInfo& minizip) {
    const auto number = [](const char* field, std::uint32_t a, std::uint32_t b) {
        return a == b ? std::string() : std::string(field) + " " + std::to_string(a) + " / " + std::to_string(b);
    };
    // Fields are checked in a fixed order, name and comment first, and the first one that differs
    // is returned as "field index / minizip". isFolder is compared as 0 or 1.
    if (index.name != minizip.name) return "name " + Quoted(index.name) + " / " + Quoted(minizip.name);
    if (index.comment != minizip.comment) return "comment " + Quoted(index.comment) + " / " + Quoted(minizip.comment);
    for (const std::string& difference :
         {number("versionMadeBy", index.versionMadeBy, minizip.versionMadeBy),
          number("versionNeeded", index.versionNeeded, minizip.versionNeeded),
          number("flags", index.flags, minizip.flags), number("method", index.method, minizip.method),
          number("dosDateTime", index.dosDateTime, minizip.dosDateTime), number("crc32", index.crc32, minizip.crc32),
          number("packedSize", index.packedSize, minizip.packedSize),
          number("unpackedSize", index.unpackedSize, minizip.unpackedSize),
          number("internalAttributes", index.internalAttributes, minizip.internalAttributes),
          number("externalAttributes", index.externalAttributes, minizip.externalAttributes),
          number("isFolder", index.isFolder, minizip.isFolder)})
        if (!difference.empty()) return difference;
    return {};
}

// A name that any file system takes as it stands: short components of
// letters, digits, ".", "_" and "-", none of them "." or "..".
bool IsPlainName(const std::string& name) {
    // Apart from the character rules, the name must pass IsSafeEntryName and must not end with
    // "\". So folder entries and names with an empty component, such as "a\\b" with a doubled
    // separator, are never plain.
    if (!IsSafeEntryName(name)) return false;
    std::stringstream components(name);
    std::string component;
    while (std::getline(components, component, '\\')) {
        if (component.empty() || component == "." || component == ".." || component.size() > 100) return false;
        for (const char c : component)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    }
    return !name.empty() && name.back() != '\\';
}

// A file that cannot be opened reads as an empty string.
std::string ReadWholeFile(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names to look up for an entry: as the browser passes them ("/"
// separators), with "\" separators, in other letter case, and the bare name.
std::vector<std::string> NamesToLookUp(const std::string& listed) {
    // For "Data\Ships.txt" this gives "Data/Ships.txt", "Data\Ships.txt", "DATA/SHIPS.TXT" and
    // "Ships.txt". A name without "\" gets no bare form.
    std::string slashed = listed;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::string upper = slashed;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    std::vector<std::string> names = {slashed, listed, upper};
    const std::size_t slash = listed.rfind('\\');
    if (slash != std::string::npos) names.push_back(listed.substr(slash + 1));
    return names;
}

}  // namespace

std::string DifferenceFromMinizip(const std::string& nativePath, const ComparisonLimits& limits) {
    CMinizipWalk minizip;
    CZipReader reader;
    const bool minizipOpened = minizip.Open(nativePath);
    const bool indexOpened = reader.OpenArchive(nativePath.c_str());
    // Both sides must agree on whether the file opens. When both refuse it, that counts as
    // agreement and nothing more is compared.
    if (minizipOpened != indexOpened)
        return std::string("opened: index ") + (indexOpened ? "yes" : "no") + ", minizip " +
               (minizipOpened ? "yes" : "no");
    if (!indexOpened) return {};

    // Without a scratch folder, no entry is extracted whatever entriesExtracted says. The walk
    // then reads no entry data either.
    const std::size_t extracted = limits.scratchFolder.empty() ? 0 : limits.entriesExtracted;
    std::error_code ignored;
    if (extracted > 0) std::filesystem::create_directories(limits.scratchFolder, ignored);
    const MinizipListing listing = minizip.Walk(extracted, limits.dataLimit);
    const std::int64_t count = reader.CountEntries();
    if (count != static_cast<std::int64_t>(listing.entries.size()))
        return "count: index " + std::to_string(count) + ", minizip " + std::to_string(listing.entries.size());

    const std::shared_ptr<const CArchiveIndex> index = reader.Index();
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const MinizipEntry& expected = listing.entries[i];
        const std::string where = "entry " + std::to_string(i) + ": ";
        ZipEntryInfo info;
        if (reader.ReadEntryInfo(static_cast<std::int64_t>(i), info) != expected.readable)
            return where + "readable: minizip " + (expected.readable ? "yes" : "no");
        if (const std::string difference = FieldDifference(info, expected.info); !difference.empty())
            return where + difference + " (index / minizip)";
        // The index's recorded directory offset and entry number must match the position minizip
        // reports for the same entry.
        const ZipEntryPosition position = index->Position(static_cast<std::int64_t>(i));
        if (position.directoryOffset != expected.directoryOffset || position.number != expected.number)
            return where + "position " + std::to_string(position.directoryOffset) + " / " +
                   std::to_string(expected.directoryOffset);
    }

    ZipEntryInfo info;
    // After running the reader to its end, whether it still has a readable current entry must
    // match minizip's state after its walk.
    for (bool more = reader.SeekFirst(nullptr); more; more = reader.SeekNext(nullptr)) {}
    if (reader.ReadCurrentInfo(info) != listing.readableAfterEnd)
        return std::string("after the last entry: minizip ") + (listing.readableAfterEnd ? "has" : "has no") +
               " current entry";

    // The list starts with a name no entry has and the empty string, so lookups that find nothing
    // are compared too.
    std::vector<std::string> names = {"no such entry.txt", ""};
    for (std::size_t i = 0; i < listing.entries.size() && i < limits.entriesLookedUp; ++i)
        if (listing.entries[i].readable)
            for (std::string& name : NamesToLookUp(listing.entries[i].info.name)) names.push_back(std::move(name));
    // minizip's answers first: the index's lookups are compared with them
    // before and after its tables are made.
    std::vector<std::int64_t> expected;
    // minizip's answers are gathered once, before PrepareLookups. The same expected values then
    // check the index both without and with its tables.
    for (const std::string& name : names)
        for (const bool bare : {false, true}) expected.push_back(minizip.Find(name.c_str(), bare));
    for (const char* tables : {"without", "with"}) {
        if (std::string(tables) == "with") index->PrepareLookups();
        std::size_t next = 0;
        for (const std::string& name : names)
            for (const bool bare : {false, true}) {
                // Each lookup starts from the first entry, as minizip's Find does, so the result
                // cannot depend on where the previous lookup left the reader.
                reader.SeekFirst(nullptr);
                // A failed find counts as -1, matching what Find returns when nothing matches.
                const std::int64_t found = reader.FindEntry(name.c_str(), bare) ? reader.CurrentIndex() : -1;
                if (found != expected[next])
                    return "looking up " + Quoted(name) + (bare ? " (bare names too)" : "") + " " + tables +
                           " tables: index " + std::to_string(found) + ", minizip " + std::to_string(expected[next]);
                ++next;
            }
    }

    // Each of the first `extracted` entries goes into its own folder e<i>. Walk read data for
    // exactly these entries, so expected.data is filled for each one.
    for (std::size_t i = 0; i < listing.entries.size() && i < extracted; ++i) {
        const MinizipEntry& expected = listing.entries[i];
        const std::string where = "extracting entry " + std::to_string(i) + ": ";
        const std::string folder = limits.scratchFolder + "\\e" + std::to_string(i);
        reader.SeekEntry(static_cast<std::int64_t>(i));
        const bool written = reader.ExtractCurrent(folder.c_str(), false);
        const MinizipData& data = *expected.data;
        const std::string difference = [&]() -> std::string {
            // Entries whose data passed the limit are not compared at all.
            if (data.tooLarge) return {};
            // A written file must hold exactly the bytes minizip read, at the path OutputPath
            // gives for the entry's name.
            if (written && expected.readable && !expected.info.isFolder) {
                if (!data.complete) return "written, though minizip cannot read it whole";
                const std::string output = ToNativePath(CZipReader::OutputPath(folder, expected.info.name, false));
                if (ReadWholeFile(output) != data.data) return "the file written is not what minizip reads";
            }
            // Leaving a file unwritten counts as a difference only when minizip read it whole,
            // general-purpose flag bit 0 (encryption) is clear, and the name is plain. Other
            // entries may go unwritten under the reader's own rules.
            if (!written && expected.readable && data.complete && !(expected.info.flags & 1u) &&
                IsPlainName(expected.info.name))
                return "not written, though minizip reads it whole";
            if (written && !expected.readable) return "written, though minizip cannot read the entry";
            return {};
        }();
        // The entry's folder is removed whether or not a difference was found, and errors are
        // ignored, so each entry's output starts afresh.
        std::filesystem::remove_all(ToNativePath(folder), ignored);
        if (!difference.empty()) return where + difference;
    }
    return {};
}

}  // namespace velquor::test
