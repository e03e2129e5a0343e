#pragma once
// Tree paths on velquor-cli's command line: a tree path as the program builds
// it, or the native path of a file inside the install folder.

#include <string>

namespace velquor::cli {

// The tree path an argument names. A native absolute path inside the install
// folder becomes the install folder's tree path with the rest below it; any
// other native absolute path its own form (see FromNativePath); anything else
// is a tree path already, unless it is a relative path without backslashes
// that exists on disk, which is taken as native.
std::string TreePathOfArgument(const std::string& argument);

// The install folder's data folder as tree paths begin with it.
std::string DataFolderTreePath();

}  // namespace velquor::cli
