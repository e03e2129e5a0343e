/*
 * SnapshotFolder records a whole folder tree as sorted path-to-content pairs, and
 * SnapshotDifferences compares two such maps. A test can use them to show an operation left a
 * folder exactly as it was.
 */
#include "folder_snapshot.h"

#include "test_support.h"

namespace velquor::test {

FolderSnapshot SnapshotFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    FolderSnapshot snapshot;
    // A missing folder gives an empty snapshot, the same as an empty folder.
    if (!fs::exists(folder)) return snapshot;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = fs::relative(it->path(), folder).generic_string();
        // Links are recorded by their target text; the iterator does not enter linked folders by
        // default, so nothing below a link is read.
        if (it->is_symlink()) snapshot[path] = "<link to " + fs::read_symlink(it->path()).string() + ">";
        else if (it->is_directory()) snapshot[path] = "<folder>";
        else snapshot[path] = ReadFileBytes(it->path());
    }
    return snapshot;
}

std::string SnapshotDifferences(const FolderSnapshot& expected, const FolderSnapshot& actual) {
    std::string out;
    for (const auto& [path, bytes] : expected) {
        const auto found = actual.find(path);
        if (found == actual.end()) out += "missing: " + path + "\n";
        else if (found->second != bytes) out += "differs: " + path + "\n";
    }
    for (const auto& [path, bytes] : actual)
        if (!expected.count(path)) out += "extra: " + path + "\n";
    return out;
}

}  // namespace velquor::test
