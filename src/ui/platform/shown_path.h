#pragma once
// Paths as the window shows them: native, as the file manager shows them
// (a Wine prefix's drive link as the folder it leads to). Tree paths are shown
// only where the tree's own names are meant.

#include <QString>

#include <string>

namespace velquor {

// A native path, shown.
QString ShownPath(const std::string& nativePath);
// Where the file system finds a tree path's file (an archive's path, not an entry's), shown.
QString ShownTreePath(const std::string& treePath);

}  // namespace velquor
