#pragma once
// Small file-system queries and folder creation on native paths.

#include <string>
#include <vector>

namespace velquor {

bool PathExists(const std::string& nativePath);
bool IsFolder(const std::string& nativePath);

// Creates one folder (its parent must exist). True when it exists afterwards.
bool MakeFolder(const std::string& nativePath);

// The names in a folder in the order the file system reports them, without
// "." and "..". An empty list when the folder cannot be read.
std::vector<std::string> ListFolderNames(const std::string& nativePath);

}  // namespace velquor
