// Fuzz target: installing any zip as a mod package, then uninstalling it.
// The data folder it goes into holds a loose file, an archive, a folder in
// other letter case, a link to a folder outside and a link to a file
// outside. Whatever the zip holds, nothing may be written anywhere but the
// data folder and its mod store (the folder outside stays empty, the folders
// around hold nothing new), nothing may crash, and an install that succeeds
// must uninstall and leave the data folder exactly as it was.

#include "core/archive/zip_reader.h"
#include "core/mods/mod_install.h"
#include "core/mods/mod_uninstall.h"
#include "core/platform/native_path.h"
#include "fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The most the entries of one input may unpack to, each and together: a
// small zip can inflate to gigabytes, which would only slow the run.
constexpr std::uint64_t kEntryBytes = std::uint64_t{8} << 20;
constexpr std::uint64_t kTotalBytes = std::uint64_t{32} << 20;

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every path below a folder with its bytes ("<folder>" for folders, the
// target for links).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> snapshot;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string path = fs::relative(it->path(), folder).generic_string();
        if (it->is_symlink()) {
            snapshot[path] = "<link " + fs::read_symlink(it->path()).string() + ">";
        } else if (it->is_directory()) {
            snapshot[path] = "<folder>";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            snapshot[path] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return snapshot;
}

// A private folder (in memory where the system has one, so that syncing
// costs nothing): the sandbox with the data folder, the folder outside its
// links lead to, and the package. Removed when the process ends.
struct CSandbox {
    CSandbox() {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "velquor-fuzz-mods-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        fs::create_directories(root / "outside");
        fs::create_directories(root / "packages");
    }
    ~CSandbox() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The sandbox as each input finds it.
    void Reset() const {
        std::error_code ignored;
        fs::remove_all(root / "sandbox", ignored);
        const fs::path data = root / "sandbox" / "GameDataSets";
        fs::create_directories(data / "Tables");
        fs::create_directories(data / "NEW");
        WriteFile(data / "Tables" / "SHIPS.TXT", "user ships");
        WriteFile(data / "ReadMe.txt", "read me");
        WriteFile(data / "Data.mob", "not really an archive");
        fs::create_directory_symlink(root / "outside", data / "Out");
        fs::create_symlink(root / "outside" / "file.txt", data / "Link.txt");
    }

    fs::path root;
};

// True when every entry unpacks within the limits.
bool SmallEnough(const std::string& package) {
    velquor::CZipReader reader;
    if (!reader.OpenArchive(package.c_str())) return true;
    std::uint64_t total = 0;
    std::string bytes;
    for (std::int64_t i = 0; i < reader.CountEntries(); ++i) {
        velquor::ZipEntryInfo info;
        if (!reader.ReadEntryInfo(i, info) || info.isFolder) continue;
        if (info.unpackedSize > kEntryBytes) return false;
        std::string reason;
        reader.ReadCurrent(bytes, kEntryBytes, reason);
        total += bytes.size();
        if (total > kTotalBytes) return false;
    }
    return true;
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_mod_install: %s\n", what);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velquor::fuzz::kMaxInputBytes) return -1;
    static const CSandbox sandbox;
    const fs::path package = sandbox.root / "packages" / "Fuzzed.zip";
    WriteFile(package, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!SmallEnough(package.string())) return -1;
    sandbox.Reset();
    const fs::path dataFolder = sandbox.root / "sandbox" / "GameDataSets";
    const std::map<std::string, std::string> before = Snapshot(dataFolder);
    const std::string tree = *velquor::FromNativePath(dataFolder.string());

    (void)velquor::PreviewModInstall(package.string(), tree);
    const velquor::ModOperationResult installed = velquor::InstallModPackage(package.string(), tree);
    if (installed.ok) {
        const velquor::ModOperationResult uninstalled = velquor::UninstallMod("Fuzzed", tree);
        Check(uninstalled.ok, "an installed package does not uninstall");
        Check(Snapshot(dataFolder) == before, "the uninstall does not give the data folder back");
    }
    Check(fs::is_empty(sandbox.root / "outside"), "a write went through a link outside the data folder");
    for (const fs::directory_entry& entry : fs::directory_iterator(sandbox.root / "sandbox")) {
        const std::string name = entry.path().filename().string();
        Check(name == "GameDataSets" || name == "GameDataSets.velquor-mods", "a write went beside the data folder");
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(sandbox.root)) {
        const std::string name = entry.path().filename().string();
        Check(name == "sandbox" || name == "outside" || name == "packages", "a write went outside the sandbox");
    }
    return 0;
}
