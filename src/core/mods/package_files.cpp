/*
 * Extracts a package by letting CModPackageReader open it and check every name first. It then
 * reads each listed file and writes it at folder plus its path below the data folder, making
 * parent folders as needed.
 */
#include "core/mods/package_files.h"

#include "core/archive/zip_reader.h"
#include "core/mods/mod_package_reader.h"
#include "core/platform/file_writing.h"
#include "core/platform/native_path.h"

namespace velquor {

bool ExtractPackageFiles(const std::string& package, const std::string& folder, std::vector<PackageFile>& files,
                         std::string& reason) {
    files.clear();
    // The reader refuses a package with one name it must refuse before any
    // file is read, as an install does.
    CModPackageReader reader;
    if (!reader.Open(package, reason)) return false;
    std::string bytes;
    for (std::size_t i = 0; i < reader.Files().size(); ++i) {
        const std::string& below = reader.Files()[i].path;
        // On any failure the files already written stay on disk and files lists just those, since
        // an entry is added only after it is written.
        if (!reader.Read(i, bytes, reason)) return false;
        const std::string local = folder + "\\" + below;
        if (!CZipReader::MakeParentFolders(local)) {
            reason = "cannot make the folder of " + ToNativePath(local);
            return false;
        }
        CNewFile output(ToNativePath(local));
        if (!output.IsOpen() || !output.WriteAll(bytes.data(), bytes.size())) {
            reason = "cannot write " + ToNativePath(local);
            return false;
        }
        files.push_back({below, local});
    }
    return true;
}

}  // namespace velquor
