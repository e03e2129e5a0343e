#pragma once
// Reading a mod package for installing: every entry's name is checked before
// anything else happens, so a package with one name it must refuse is
// refused whole, before a byte is written anywhere.

#include "core/archive/zip_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velquor {

struct PackageDataFile {
    std::string path;    // below the data folder, "\" separators, as the package names it
    std::int64_t entry;  // its place in the archive
};

class CModPackageReader {
public:
    // Opens the package (a native or tree path) and checks its names: false,
    // with a reason, when it cannot be read, has an entry that cannot be
    // read or is encrypted, a name that is refused (see
    // ClassifyPackageEntry) or too long to be read whole, or two entries for
    // the same file (in any letter case).
    bool Open(const std::string& packagePath, std::string& error);

    // The package's name (its file name without ".zip") and the hash of its bytes.
    const std::string& Name() const { return m_name; }
    const std::string& Hash() const { return m_hash; }
    // Its files below GameDataSets/, in archive order.
    const std::vector<PackageDataFile>& Files() const { return m_files; }

    // A file's bytes; false with a reason when its data is damaged or larger
    // than the store takes.
    bool Read(std::size_t file, std::string& bytes, std::string& error);
    // The description of its changes, as the package holds it; empty when it has none.
    std::string Changes();

private:
    CZipReader m_reader;
    std::string m_name;
    std::string m_hash;
    std::vector<PackageDataFile> m_files;
    std::int64_t m_changesEntry = -1;
};

}  // namespace velquor
