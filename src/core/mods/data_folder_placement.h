#pragma once
// Where a file of a mod goes in the data folder: found as the game finds
// files (each component that exists in whatever letter case it has on disk,
// so a mod never makes a second file that differs from one there only in
// case), and never through a link that leads outside the data folder.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

struct Placement {
    std::string path;     // below the data folder, "\" separators, in the case found on disk
    std::string native;   // the file's native path
    bool exists = false;  // a file is there
    // Folders to make for it that no earlier placement of the same placer
    // makes, below the data folder, parents first.
    std::vector<std::string> foldersToMake;
    std::string error;  // why it cannot go there; empty when it can
};

class CDataFolderPlacer {
public:
    // dataFolder: a tree path. Fails every placement when it is no folder.
    explicit CDataFolderPlacer(std::string dataFolder);

    const std::string& DataFolderNative() const { return m_native; }
    // The data folder with every link resolved; empty when it does not exist.
    const std::string& ResolvedDataFolder() const { return m_resolved; }

    // Places a file (a path below the data folder, "\" separators). Folders
    // that earlier placements of this placer would make count as made, in
    // the case those gave them. Refused: a file or a link to one where a
    // folder must be, a folder where the file must be, the file itself a
    // link or read-only, and any folder on the way that leads outside the
    // data folder.
    Placement Place(std::string_view path);

    // Makes the folders a placement needs, checking again on disk right
    // before the file is written that its folder lies inside the data folder.
    // False with a reason otherwise.
    bool PrepareFolders(const Placement& placement, std::string& error);

private:
    std::string m_tree;
    std::string m_native;
    std::string m_resolved;
    std::map<std::string, std::string> m_planned;  // folders to make, by lookup key: their spelling
};

}  // namespace velquor
