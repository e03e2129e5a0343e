#pragma once
// Small helpers shared by the core tests: temporary folders, whole-file I/O,
// and the location of the shared corpus of real files.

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

// A game installed at C:\Moo3 in the Wine prefix folder: the prefix's
// system.reg names it; gives its data folder, C:\Moo3\GameDataSets, made.
std::filesystem::path InstallGameInPrefix(const std::filesystem::path& prefix);

// The shared corpus folder ($VELQUOR_SHARED, else the build's default), or
// nothing when it is absent; tests that need it skip with a message then.
std::optional<std::filesystem::path> SharedFolder();

}  // namespace velquor::test
