/*
 * Opens a mod package zip and builds the list of its data files before anything is installed. Open
 * first hashes the package's raw bytes. It then walks every archive entry and refuses the whole
 * package on an unreadable, over-long, refused, encrypted or duplicate entry. Folder entries are
 * skipped, and the changes entry is remembered by its index rather than listed. Read and Changes
 * later seek back to entries by the indexes Open stored, so they depend on the same open archive
 * reader.
 */
#include "core/mods/mod_package_reader.h"

#include "core/mods/content_hash.h"
#include "core/mods/mod_store.h"
#include "core/mods/package_entry_names.h"
#include "core/platform/file_reading.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"

#include <set>

namespace velquor {
namespace {

// The hash of a whole file, read in pieces.
bool HashFile(const std::string& native, std::string& hash, std::string& error) {
    CReadOnlyFile file;
    if (!file.Open(native, &error)) return false;
    CContentHasher hasher;
    // One 1 MiB buffer is reused for every piece, so a large package is never held whole in
    // memory.
    std::string buffer(std::size_t{1} << 20, '\0');
    for (std::uint64_t at = 0; at < file.Size();) {
        const std::size_t got = file.ReadAt(at, buffer.data(), buffer.size());
        // A zero-byte read before Size() is reached would otherwise loop forever, so it is
        // reported as a file cut short.
        if (got == 0) {
            error = "it could not be read to its end";
            return false;
        }
        hasher.Add(std::string_view(buffer.data(), got));
        at += got;
    }
    hash = hasher.Finish();
    return true;
}

}  // namespace

bool CModPackageReader::Open(const std::string& packagePath, std::string& error) {
    // Cleared first, so a second Open on the same object keeps no files or changes entry from an
    // earlier package.
    m_files.clear();
    m_changesEntry = -1;
    m_name = ModNameOfPackage(packagePath);
    if (!IsUsableModName(m_name)) {
        error = "a package's file name must give it a name (" + packagePath + ")";
        return false;
    }
    const std::string native = ToNativePath(packagePath);
    // Hashes the package file's bytes as a whole, not its entries, so Hash() names the package
    // exactly as it lies on disk.
    if (!HashFile(native, m_hash, error)) {
        error = "cannot read " + native + ": " + error;
        return false;
    }
    if (!m_reader.OpenArchive(packagePath.c_str())) {
        error = native + " is not a zip archive that can be read";
        return false;
    }
    std::set<std::string> keys;
    const std::int64_t count = m_reader.CountEntries();
    for (std::int64_t i = 0; i < count; ++i) {
        ZipEntryInfo info;
        const std::string where = "entry " + std::to_string(i + 1) + " of " + native;
        if (!m_reader.ReadEntryInfo(i, info)) {
            error = where + " cannot be read";
            return false;
        }
        // A name the reader had to cut could stand for another file.
        if (info.name.size() + 1 >= kZipNameCapacity) {
            error = where + " has a name too long to be read whole";
            return false;
        }
        const PackageEntryName name = ClassifyPackageEntry(info.name);
        if (name.kind == PackageEntryName::Kind::Refused) {
            error = "the package's entry \"" + info.name + "\" is refused: " + name.reason;
            return false;
        }
        // Folder entries carry no data and are skipped before the encryption check, so an
        // encrypted flag on a folder entry does not refuse the package.
        if (name.kind == PackageEntryName::Kind::Folder) continue;
        // Bit 0 of the zip general-purpose flags marks an encrypted entry.
        if (info.flags & 1u) {
            error = "the package's entry \"" + info.name + "\" is encrypted";
            return false;
        }
        if (name.kind == PackageEntryName::Kind::Changes) {
            // Only the index is kept, and the last changes entry seen wins. It never enters the
            // file list or the duplicate check.
            m_changesEntry = i;
            continue;
        }
        std::string key;
        MakeNameLookupKey(name.path, key);
        // Keys ignore letter case, so "Data\A.txt" and "data\a.txt" collide and the package is
        // refused.
        if (!keys.insert(key).second) {
            error = "the package holds " + name.path + " twice";
            return false;
        }
        m_files.push_back({name.path, i});
    }
    return true;
}

bool CModPackageReader::Read(std::size_t file, std::string& bytes, std::string& error) {
    std::string reason = "it is not in the package";
    // The short-circuit order matters: the index is checked before m_files is indexed, and the
    // seek must succeed before ReadCurrent, which sets reason when it fails.
    if (file < m_files.size() && m_reader.SeekEntry(m_files[file].entry) &&
        m_reader.ReadCurrent(bytes, kMaxModFileBytes, reason))
        return true;
    // An out-of-range index has no path, so "?" names it, and the default reason is kept.
    const std::string name = file < m_files.size() ? m_files[file].path : std::string("?");
    error = "the package's file " + name + " cannot be read: " + reason;
    return false;
}

std::string CModPackageReader::Changes() {
    std::string text, reason;
    // A missing changes entry and a failed seek or read all give the same empty text as an empty
    // entry, and the reason is dropped.
    if (m_changesEntry < 0 || !m_reader.SeekEntry(m_changesEntry) ||
        !m_reader.ReadCurrent(text, kMaxModFileBytes, reason))
        return {};
    return text;
}

}  // namespace velquor
