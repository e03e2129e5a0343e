#pragma once
// The file on disk that shows a tree item: a loose file is read where it
// lies; an archive entry is first extracted into the scratch folder.

#include <string>

namespace velquor {

class CKeptArchiveIndexes;

// Extracts the archive entry a tree path leads to into the scratch folder,
// with its folders. localPath: the file written, named as the archive names
// the entry (which may differ in case, or for a bare-name match in folder,
// from the tree's). False when the path has no archive component, there is no
// scratch folder, or the entry cannot be extracted. With kept indexes, the
// archive's index is taken from there (and kept there when it is made now):
// opening one entry after another then reads the directory once.
bool ExtractArchiveEntry(const std::string& treePath, const std::string& scratchFolder, std::string& localPath,
                         CKeptArchiveIndexes* kept = nullptr);

}  // namespace velquor
