#pragma once
// Small helpers shared by the core tests: temporary folders, whole-file I/O,
// and the location of the shared corpus of real files.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace velquor::test {

// A fresh folder under the system's temporary folder, removed with its content
// when the object goes out of scope.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// Sets an environment variable of this process, or removes it for nullptr.
void SetEnv(const char* name, const char* value);

// The local broken-down time of a time_t.
std::tm LocalTime(std::time_t when);

// A relative path of exactly length characters ("/" between names): folders
// of at most 200 characters and a last name of up to 200, for paths at the
// system's limit.
std::string RelativePathOfLength(std::size_t length);

// Copies the folder from, with everything in it, into the folder to (made
// when missing). std::filesystem::copy refuses folders on Windows: its
// runtime takes any two files there for the same one.
void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// True when the file system of folder holds two names that differ only in
// case (Linux); false where one name finds the other (Windows).
bool CaseTwinsPossible(const std::filesystem::path& folder);

// text with every "/" turned into the system's separator: expected output
// that names native paths, written once for both systems.
std::string NativeSeparators(std::string text);

// The tree path of a data folder made at <prefix>/drive_c/Moo3/GameDataSets:
// C:\Moo3\GameDataSets, found through the prefix WINEPREFIX names; on
// Windows, which has no prefix, the folder's own path.
std::string PrefixDataTreePath(const std::filesystem::path& data);

// A game installed at C:\Moo3 in the Wine prefix folder: the prefix's
// system.reg names it; gives its data folder, C:\Moo3\GameDataSets, made.
std::filesystem::path InstallGameInPrefix(const std::filesystem::path& prefix);

// The shared corpus folder ($VELQUOR_SHARED, else the build's default), or
// nothing when it is absent; tests that need it skip with a message then.
std::optional<std::filesystem::path> SharedFolder();

}  // namespace velquor::test
