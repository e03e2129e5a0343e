#include "core/platform/install_folder.h"

#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/native_text.h"
#include "core/platform/path_rules.h"
#include "core/platform/wine_prefix.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velquor {
namespace {

// The install key's full path below HKEY_LOCAL_MACHINE.
std::string InstallKeyPath(bool wow6432Node) {
    return std::string(wow6432Node ? "Software\\Wow6432Node\\" : "Software\\") + std::string(kInstallKey);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string in system.reg's escaping, starting at text[pos] == '"'.
// Returns the bytes (characters above 255 keep their low byte) and moves pos
// past the closing quote; nothing when the quote is not closed.
std::optional<std::string> ReadQuoted(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || text[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c != '\\' || pos + 1 >= text.size()) {
            out += c;
            continue;
        }
        char e = text[++pos];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        case 'x': {
            unsigned value = 0;
            int digits = 0;
            while (digits < 4 && pos + 1 < text.size() && HexDigit(text[pos + 1]) >= 0) {
                value = value * 16 + static_cast<unsigned>(HexDigit(text[++pos]));
                ++digits;
            }
            out += static_cast<char>(value & 0xFF);
            break;
        }
        default: out += e; break;  // \\ and \" and anything else stand for themselves
        }
    }
    return std::nullopt;
}

// Decodes "hex:" or "hex(N):" data (already joined across continuation lines).
std::string ReadHexBytes(std::string_view data) {
    std::string out;
    int high = -1;
    for (char c : data) {
        int d = HexDigit(c);
        if (d < 0) continue;
        if (high < 0) {
            high = d;
        } else {
            out += static_cast<char>(high * 16 + d);
            high = -1;
        }
    }
    return out;
}

// The value's text up to its first NUL, as the registry API hands it back.
std::optional<std::string> ParseValueData(std::string_view data) {
    std::string bytes;
    if (!data.empty() && data.front() == '"') {
        std::size_t pos = 0;
        auto quoted = ReadQuoted(data, pos);
        if (!quoted) return std::nullopt;
        bytes = *quoted;
    } else if (data.rfind("str(", 0) == 0) {
        std::size_t colon = data.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        std::size_t pos = colon + 1;
        auto quoted = ReadQuoted(data, pos);
        if (!quoted) return std::nullopt;
        bytes = *quoted;
    } else if (data.rfind("hex", 0) == 0) {
        std::size_t colon = data.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        bytes = ReadHexBytes(data.substr(colon + 1));
    } else {
        return std::nullopt;
    }
    if (std::size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
    return bytes;
}

std::vector<std::string> JoinedLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only hex data runs on: a line ending in a backslash continues on the next.
        if (!line.empty() && line.back() == '\\') {
            current.append(line.substr(0, line.size() - 1));
        } else if (!current.empty()) {
            current.append(line);
            lines.push_back(current);
            current.clear();
        } else {
            lines.emplace_back(line);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

std::optional<std::string> FindValueUnderKey(const std::vector<std::string>& lines, std::string_view wantedKey) {
    bool inKey = false;
    for (const std::string& raw : lines) {
        std::string_view line = raw;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty()) continue;
        if (line.front() == '[') {
            // "[Key\\Path] timestamp": the key runs to the last ']' on the line.
            std::size_t close = line.rfind(']');
            if (close == std::string_view::npos) {
                inKey = false;
                continue;
            }
            std::string key;
            std::string_view escaped = line.substr(1, close - 1);
            for (std::size_t i = 0; i < escaped.size(); ++i) {
                if (escaped[i] == '\\' && i + 1 < escaped.size()) ++i;
                key += escaped[i];
            }
            inKey = EqualsIgnoringCase(key, wantedKey);
            continue;
        }
        if (!inKey || line.front() != '"') continue;
        std::size_t pos = 0;
        auto name = ReadQuoted(line, pos);
        if (!name || pos >= line.size() || line[pos] != '=') continue;
        if (!EqualsIgnoringCase(*name, kInstallValue)) continue;
        return ParseValueData(line.substr(pos + 1));
    }
    return std::nullopt;
}

std::optional<std::string> UsableFolder(std::optional<std::string> value) {
    if (!value || value->empty() || value->size() + 1 > kInstallValueCapacity) return std::nullopt;
    return value;
}

#ifdef _WIN32
std::optional<std::string> ReadWindowsRegistry() {
    HKEY key = nullptr;
    // Read-only, from the 32-bit view the game itself writes to.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, InstallKeyPath(false).c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    char buffer[kInstallValueCapacity] = {};
    DWORD size = sizeof buffer;
    LONG result = RegQueryValueExA(key, kInstallValue, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}
#endif

std::optional<std::string> ReadPrefixRegistry(const std::string& prefix) {
    std::ifstream in(prefix + "/system.reg", std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return ReadInstallFolderFromRegistryText(text.str());
}

// Fills in where the folder is and what it holds, mapped through its prefix.
InstallFolder Completed(InstallFolder found) {
    found.nativeFolder = ToNativePath(found.folder, found.winePrefix);
    found.folderExists = IsFolder(found.nativeFolder);
    found.hasDataFolder =
        found.folderExists && IsFolder(ToNativePath(found.folder + "\\" + kDataFolderName, found.winePrefix));
    return found;
}

bool HasDriveLetter(std::string_view folder) { return folder.size() >= 2 && folder[1] == ':'; }

}  // namespace

std::optional<std::string> ReadInstallFolderFromRegistryText(std::string_view systemReg) {
    // A prefix's system.reg runs to megabytes, and the lookup reads one per
    // prefix it finds: one without the key's last name is passed over unparsed.
    const std::string_view keyName = kInstallKey.substr(kInstallKey.rfind('\\') + 1);
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    if (std::search(systemReg.begin(), systemReg.end(), keyName.begin(), keyName.end(), sameLetter) == systemReg.end())
        return std::nullopt;
    const std::vector<std::string> lines = JoinedLines(systemReg);
    const bool win64 = systemReg.find("#arch=win64") != std::string_view::npos;
    const std::string plain = InstallKeyPath(false);
    const std::string wow = InstallKeyPath(true);
    // A 32-bit program on a 64-bit prefix sees the Wow6432Node key first.
    const std::string& first = win64 ? wow : plain;
    const std::string& second = win64 ? plain : wow;
    if (auto value = UsableFolder(FindValueUnderKey(lines, first))) return value;
    return UsableFolder(FindValueUnderKey(lines, second));
}

std::optional<InstallFolder> NativeInstallFolder(std::string_view nativeFolder, InstallFolderSource source) {
    if (nativeFolder.empty()) return std::nullopt;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(nativeFolder), ec);
    if (ec) return std::nullopt;
    path = path.lexically_normal();
    if (!path.has_filename() && path != path.root_path()) path = path.parent_path();  // "/a/b/" is "/a/b"
    const std::optional<std::string> folder = FromNativePath(NativePathText(path));
    if (!folder) return std::nullopt;
    InstallFolder found;
    found.folder = *folder;
    found.source = source;
    return Completed(std::move(found));
}

InstallFolder FindInstallFolder(const InstallFolderRequest& request) {
    if (auto chosen = NativeInstallFolder(request.commandLineFolder, InstallFolderSource::CommandLine)) return *chosen;
    // A folder the user chose stays chosen until they choose another or go
    // back to the registered one, whatever the registry says meanwhile.
    if (auto chosen = NativeInstallFolder(request.rememberedFolder, InstallFolderSource::Settings)) return *chosen;

    InstallFolder found;
#ifdef _WIN32
    if (auto value = UsableFolder(ReadWindowsRegistry())) {
        found.folder = *value;
        found.source = InstallFolderSource::Registry;
        return Completed(std::move(found));
    }
#else
    for (const std::string& prefix : WinePrefixCandidates()) {
        if (auto value = ReadPrefixRegistry(prefix)) {
            found.folder = *value;
            found.source = InstallFolderSource::Wine;
            // A value without a drive letter does not depend on the prefix.
            if (HasDriveLetter(found.folder)) found.winePrefix = prefix;
            return Completed(std::move(found));
        }
    }
#endif

    found.folder = kDefaultInstallFolder;
    found.source = InstallFolderSource::Default;
#ifndef _WIN32
    found.winePrefix = DefaultWinePrefix();
#endif
    found.missingMessageDue = true;
    return Completed(std::move(found));
}

const char* InstallFolderSourceName(InstallFolderSource source) {
    switch (source) {
    case InstallFolderSource::CommandLine: return "command-line";
    case InstallFolderSource::Registry: return "registry";
    case InstallFolderSource::Wine: return "wine";
    case InstallFolderSource::Settings: return "settings";
    case InstallFolderSource::Default: return "default";
    }
    return "default";
}

}  // namespace velquor
