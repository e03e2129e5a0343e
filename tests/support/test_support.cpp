/*
 * Implements the shared test helpers. TempFolder makes a unique folder and removes it with
 * everything in it. Other helpers read and write whole files, set the environment and get local
 * time on both systems, and copy folders. Further set-ups place a game's data folder inside a Wine
 * prefix. Failures to make, read or write files throw std::runtime_error, while the TempFolder
 * destructor passes error codes everywhere so cleanup never throws.
 */
#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace velquor::test {

TempFolder::TempFolder() {
#ifdef _WIN32
    // No mkdtemp: a random name, made only when no folder has it yet.
    std::random_device random;
    // create_directory returns false when the name already exists, so a clash just tries another
    // random name, up to 100 times.
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        const auto folder = std::filesystem::temp_directory_path() / ("velquor-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder)) m_path = folder;
    }
    if (m_path.empty()) throw std::runtime_error("no temporary folder could be made");
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "velquor-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and makes the folder in one step, which is why pattern
    // must be a writable string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
#endif
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them writable before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Links are skipped because permissions follows them and would change their target
        // instead.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    // The iterator lists only what is below m_path, so the top folder needs its own change before
    // remove_all.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");  // an empty value removes it
#else
    if (value) setenv(name, value, 1);
    else unsetenv(name);
#endif
}

std::tm LocalTime(std::time_t when) {
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &when);
#else
    localtime_r(&when, &tm);
#endif
    return tm;
}

std::string RelativePathOfLength(std::size_t length) {
    // The last name takes at most length - 2 characters, leaving at least one before the slash.
    // For example, 201 gives "n", "/", then 199 characters, and 450 gives 48 + 1 + 200 + 1 + 200.
    if (length <= 200) return std::string(length, 'n');
    const std::size_t last = std::min<std::size_t>(200, length - 2);
    return RelativePathOfLength(length - last - 1) + "/" + std::string(last, 'n');
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    // Missing parent folders are made first, so a test can write a deep path in one call.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(item.path(), from);
        // The recursive iterator lists a folder before its content, so each target folder exists
        // before files are copied into it.
        if (item.is_directory()) fs::create_directories(target);
        else fs::copy_file(item.path(), target, fs::copy_options::overwrite_existing);
    }
}

bool CaseTwinsPossible(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / "velquor-case-probe";
    WriteFileBytes(probe, "");
    // On a file system that ignores case, the upper-case name finds the probe just written.
    const bool twins = !std::filesystem::exists(folder / "VELQUOR-CASE-PROBE");
    std::filesystem::remove(probe);
    return twins;
}

std::string NativeSeparators(std::string text) {
    std::replace(text.begin(), text.end(), '/', static_cast<char>(std::filesystem::path::preferred_separator));
    return text;
}

std::string PrefixDataTreePath([[maybe_unused]] const std::filesystem::path& data) {
#ifdef _WIN32
    return data.string();
#else
    // The Windows-form path InstallGameInPrefix registers; mapped through WINEPREFIX it leads to
    // the data folder.
    return "C:\\Moo3\\GameDataSets";
#endif
}

std::filesystem::path InstallGameInPrefix(const std::filesystem::path& prefix) {
    // Backslashes are doubled once for C++ and once more for the registry file's own escaping.
    WriteFileBytes(prefix / "system.reg",
                   "WINE REGISTRY Version 2\n\n[Software\\\\Infogrames\\\\Master Of Orion III] 1\n"
                   "\"Program Location\"=\"C:\\\\Moo3\"\n");
    const std::filesystem::path data = prefix / "drive_c" / "Moo3" / "GameDataSets";
    std::filesystem::create_directories(data);
    return data;
}

std::optional<std::filesystem::path> SharedFolder() {
    const char* env = std::getenv("VELQUOR_SHARED");
    // An empty VELQUOR_SHARED counts as unset; the folder is used only when it has a corpus
    // subfolder.
    std::filesystem::path dir = env && *env ? env : VELQUOR_SHARED_DEFAULT;
    std::error_code ec;
    if (std::filesystem::is_directory(dir / "corpus", ec)) return dir;
    return std::nullopt;
}

}  // namespace velquor::test
