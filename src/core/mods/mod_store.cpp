/*
 * Keeps the mod store that sits beside a data folder. It holds content-addressed copies under
 * files, the manifest, the journal of an unfinished operation, merge records and users' kept
 * files. Every path is built from m_folder through Path, and FolderFor derives m_folder once at
 * construction. Create makes the base folders and Lock takes the lock file. Writes go through
 * SaveFileReplacing and removal through RemoveFileDurably. Optional records are read through
 * ReadIfPresent, so a missing manifest, journal or record reads as none rather than as an error.
 */
#include "core/mods/mod_store.h"

#include "core/mods/content_hash.h"
#include "core/mods/package_entry_names.h"
#include "core/platform/durable_files.h"
#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"
#include "core/platform/safe_save.h"

namespace velquor {
namespace {

constexpr std::string_view kStoreSuffix = ".velquor-mods";
// A 256 MiB cap for the manifest, the journal and merge records.
constexpr std::uint64_t kMaxRecordBytes = std::uint64_t{256} << 20;

std::string NativeName(const std::string& nativePath) {
    // Where the native separator is '/', only '/' splits. Elsewhere both "\" and '/' do, and the
    // name after the last one is taken.
    const std::size_t slash = nativePath.find_last_of(kNativeSeparator == '/' ? "/" : "\\/");
    return slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
}

// Reads a file of the store that may be missing: found false then.
bool ReadIfPresent(const std::string& native, std::string& bytes, bool& found, std::string& error) {
    // When the file is missing, found is false and the call succeeds with bytes left untouched.
    found = PathExists(native);
    if (!found) return true;
    return ReadWholeFile(native, bytes, error, kMaxRecordBytes);
}

// The name with " (n)" before its extension.
std::string Numbered(std::string_view path, int n) {
    // n of 1 gives the name unchanged, so the first place tried is keptRelative itself.
    if (n == 1) return std::string(path);
    const std::size_t slash = path.rfind('\\');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    // A dot at or before the name's start is no extension. "x\file.txt" with n 3 gives "x\file
    // (3).txt", "a.b\c" with n 2 gives "a.b\c (2)", and ".ini" gives ".ini (2)".
    if (dot == std::string_view::npos || dot <= nameStart) dot = path.size();
    return std::string(path.substr(0, dot)) + " (" + std::to_string(n) + ")" + std::string(path.substr(dot));
}

}  // namespace

CModStore::CModStore(const std::string& dataFolderNative) : m_folder(FolderFor(dataFolderNative)) {}

std::string CModStore::FolderFor(const std::string& dataFolderNative) {
    std::string folder = dataFolderNative;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == kNativeSeparator)) folder.pop_back();
    const std::string name = NativeName(folder);
    return NativeParentFolder(folder) + kNativeSeparator + name + std::string(kStoreSuffix);
}

std::string CModStore::Path(std::string_view name) const { return m_folder + kNativeSeparator + std::string(name); }

bool CModStore::Exists() const { return IsFolder(m_folder); }

bool CModStore::Create(std::string& error) {
    for (const std::string& folder : {m_folder, Path("files"), Path("kept")}) {
        // A link is refused for the files and kept folders but not for the store folder itself,
        // and the check runs before MakeFolder.
        if (IsLink(folder) && folder != m_folder) {
            error = folder + " is a link";
            return false;
        }
        if (!MakeFolder(folder)) {
            error = "cannot make the folder " + folder;
            return false;
        }
    }
    return true;
}

bool CModStore::Lock(bool& busy, std::string& error) {
    // busy tells a lock held by another process apart from a failure to lock at all, and it picks
    // the message.
    if (m_lock.TryLock(Path("lock"), busy)) return true;
    error = busy ? "another program is changing the mod store " + m_folder : "cannot lock the mod store " + m_folder;
    return false;
}

std::string CModStore::BlobPath(std::string_view hash) const {
    return Path("files") + kNativeSeparator + std::string(hash);
}

// A string that is not a content hash reads as missing and never reaches the file system.
bool CModStore::HasBlob(std::string_view hash) const { return IsContentHash(hash) && PathExists(BlobPath(hash)); }

bool CModStore::WriteBlob(std::string_view bytes, std::string_view hash, std::string& error) {
    // An existing blob is neither reread nor compared here; ReadBlob's rehash is what catches
    // damage.
    if (HasBlob(hash)) return true;
    if (!IsContentHash(hash)) {
        error = "not a hash: " + std::string(hash);
        return false;
    }
    if (SaveFileReplacing(BlobPath(hash), bytes, error)) return true;
    error = "cannot keep a copy in " + BlobPath(hash) + ": " + error;
    return false;
}

bool CModStore::ReadBlob(std::string_view hash, std::string& bytes, std::string& error) const {
    const std::string path = BlobPath(hash);
    // error is empty when the hash was refused before any read, so ": reason" is appended only
    // when the read gave one.
    if (!IsContentHash(hash) || !ReadWholeFile(path, bytes, error, kMaxModFileBytes)) {
        error = "cannot read the kept copy " + path + (error.empty() ? "" : ": " + error);
        return false;
    }
    // The bytes are rehashed on every read, so a copy changed on disk is refused and bytes is
    // cleared rather than handed back.
    if (ContentHash(bytes) != hash) {
        error = "the kept copy " + path + " is damaged";
        bytes.clear();
        return false;
    }
    return true;
}

std::vector<std::string> CModStore::BlobHashes() const {
    std::vector<std::string> hashes;
    for (std::string& name : ListFolderNames(Path("files")))
        if (IsContentHash(name)) hashes.push_back(std::move(name));
    return hashes;
}

bool CModStore::ReadManifest(ModManifest& manifest, std::string& error) const {
    // Reset first, so a missing manifest yields an empty one.
    manifest = {};
    std::string text;
    bool found = false;
    const std::string path = Path("manifest.txt");
    if (!ReadIfPresent(path, text, found, error)) {
        error = "cannot read " + path + ": " + error;
        return false;
    }
    if (found && !ParseManifest(text, manifest, error)) {
        error = "the mod store's manifest " + path + " cannot be read: " + error;
        return false;
    }
    return true;
}

bool CModStore::WriteManifest(std::string_view text, std::string& error) {
    if (SaveFileReplacing(Path("manifest.txt"), text, error)) return true;
    error = "cannot write " + Path("manifest.txt") + ": " + error;
    return false;
}

bool CModStore::ReadJournal(std::optional<ModJournal>& journal, std::string& error) const {
    // Reset first, and the parse fills a local, so both a missing journal and a failed parse leave
    // none.
    journal.reset();
    std::string text;
    bool found = false;
    const std::string path = Path("journal.txt");
    if (!ReadIfPresent(path, text, found, error)) {
        error = "cannot read " + path + ": " + error;
        return false;
    }
    if (!found) return true;
    ModJournal read;
    if (!ParseJournal(text, read, error)) {
        error = "the unfinished operation's journal " + path + " cannot be read: " + error;
        return false;
    }
    journal = std::move(read);
    return true;
}

bool CModStore::WriteJournal(const ModJournal& journal, std::string& error) {
    if (SaveFileReplacing(Path("journal.txt"), FormatJournal(journal), error)) return true;
    error = "cannot write " + Path("journal.txt") + ": " + error;
    return false;
}

bool CModStore::RemoveJournal(std::string& error) {
    if (RemoveFileDurably(Path("journal.txt"), error)) return true;
    error = "cannot remove " + Path("journal.txt") + ": " + error;
    return false;
}

std::optional<std::string> CModStore::ReadMergeRecord(std::string_view layer) const {
    // The layer name must pass IsUsableModName before it joins a path. A missing or unreadable
    // record gives none, and its reason is dropped.
    if (!IsUsableModName(layer)) return std::nullopt;
    std::string text, error;
    bool found = false;
    if (!ReadIfPresent(Path("merges") + kNativeSeparator + std::string(layer), text, found, error) || !found)
        return std::nullopt;
    return text;
}

bool CModStore::WriteMergeRecord(std::string_view layer, std::string_view text, std::string& error) {
    const std::string folder = Path("merges");
    if (!IsUsableModName(layer)) {
        error = "not a layer's name: " + std::string(layer);
        return false;
    }
    // The merges folder is made on its first write, not by Create, and is refused when it is a
    // link.
    if (IsLink(folder) || !MakeFolder(folder)) {
        error = "cannot make the folder " + folder;
        return false;
    }
    const std::string path = folder + kNativeSeparator + std::string(layer);
    if (SaveFileReplacing(path, text, error)) return true;
    error = "cannot write " + path + ": " + error;
    return false;
}

std::string CModStore::KeptPath(std::string_view keptRelative) const {
    std::string path = Path("kept");
    path += kNativeSeparator;
    // Converts "\" to the native separator, so callers pass the tree's form.
    for (char c : keptRelative) path += c == '\\' ? kNativeSeparator : c;
    return path;
}

std::string CModStore::KeepUserFile(std::string_view keptRelative, std::string_view bytes, std::string& error) {
    // At most 1000 places are tried: the name itself, then " (2)" up to " (1000)".
    for (int n = 1; n <= 1000; ++n) {
        const std::string relative = Numbered(keptRelative, n);
        const std::string native = KeptPath(relative);
        // A place taken by a link or by other bytes is skipped. One that already holds these exact
        // bytes is reused, so keeping the same file twice stores it once.
        if (PathExists(native) || IsLink(native)) {
            std::string there;
            if (!IsLink(native) && ReadWholeFile(native, there, error, kMaxModFileBytes) && there == bytes)
                return native;
            continue;
        }
        // Its folders, one by one below the kept folder.
        std::string folder = Path("kept");
        // Makes each folder of the relative path in turn below kept and refuses any that is a
        // link. The last component is the file name, so the loop stops before it.
        for (std::size_t at = 0, end; (end = relative.find('\\', at)) != std::string::npos; at = end + 1) {
            folder += kNativeSeparator + relative.substr(at, end - at);
            if (IsLink(folder) || !MakeFolder(folder)) {
                error = "cannot make the folder " + folder;
                return {};
            }
        }
        if (SaveFileReplacing(native, bytes, error)) return native;
        error = "cannot keep " + native + ": " + error;
        return {};
    }
    error = "no free place to keep " + std::string(keptRelative);
    return {};
}

}  // namespace velquor
