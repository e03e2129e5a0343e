#pragma once
// Everything in a folder, to compare it byte for byte with how it was:
// every file's bytes, every folder and every link, by path below the folder.

#include <filesystem>
#include <map>
#include <string>

namespace velquor::test {

// Files as their bytes, folders as "<folder>", links as "<link to TARGET>".
using FolderSnapshot = std::map<std::string, std::string>;

FolderSnapshot SnapshotFolder(const std::filesystem::path& folder);

// The paths where two snapshots differ, one a line; empty when they are the same.
std::string SnapshotDifferences(const FolderSnapshot& expected, const FolderSnapshot& actual);

}  // namespace velquor::test
