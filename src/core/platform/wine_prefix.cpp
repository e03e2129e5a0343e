/*
 * Finds Wine prefixes and maps drive letters to folders inside them. A prefix chosen with
 * UseWinePrefix is held process-wide under a mutex. WinePrefixFolder returns that prefix, or falls
 * back to WINEPREFIX or ~/.wine when none has been chosen. WinePrefixCandidates gathers
 * WINEPREFIX, ~/.wine and the folders under common game, Bottles and Steam compatdata locations.
 * It keeps only folders that exist, each real folder once.
 */
#include "core/platform/wine_prefix.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// Function-local statics are built on first use, so the mutex and the prefix exist before any
// caller touches them.
std::mutex& PrefixMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& PrefixInUse() {
    static std::string prefix;
    return prefix;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : std::string();
}

// The folders below base, sorted by name, each followed by below ("" or "/pfx").
void AddGlobbed(const std::string& base, const char* below, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<std::string> names;
    // An error ends the listing silently, so a base folder that does not exist adds nothing.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting keeps the candidate list the same from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) out.push_back(base + "/" + name + below);
}

}  // namespace

std::string DefaultWinePrefix() {
    // An empty WINEPREFIX counts as unset.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
    const std::string home = HomeFolder();
    // Without HOME this gives "./.wine", relative to the current folder.
    return (home.empty() ? std::string(".") : home) + "/.wine";
}

std::vector<std::string> WinePrefixCandidates() {
    std::vector<std::string> all;
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) all.push_back(prefix);
    const std::string home = HomeFolder();
    if (!home.empty()) {
        all.push_back(home + "/.wine");
        AddGlobbed(home + "/Games", "", all);
        AddGlobbed(home + "/.local/share/bottles/bottles", "", all);
        AddGlobbed(home + "/.var/app/com.usebottles.bottles/data/bottles/bottles", "", all);
        AddGlobbed(home + "/.steam/steam/steamapps/compatdata", "/pfx", all);
        AddGlobbed(home + "/.local/share/Steam/steamapps/compatdata", "/pfx", all);
    }
    std::vector<std::string> found;
    std::set<fs::path> seen;
    for (const std::string& folder : all) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        const fs::path real = fs::canonical(folder, ec);
        // A folder whose canonical form cannot be found is keyed by its path as written. The first
        // occurrence wins, so WINEPREFIX keeps its place ahead of a link to the same folder.
        if (!seen.insert(ec ? fs::path(folder) : real).second) continue;
        found.push_back(folder);
    }
    return found;
}

void UseWinePrefix(std::string prefix) {
    std::lock_guard<std::mutex> lock(PrefixMutex());
    PrefixInUse() = std::move(prefix);
}

std::string WinePrefixFolder() {
    {
        std::lock_guard<std::mutex> lock(PrefixMutex());
        // The copy is made while the lock is held; the default is computed after the lock is
        // released.
        if (!PrefixInUse().empty()) return PrefixInUse();
    }
    return DefaultWinePrefix();
}

std::string WineDriveFolder(const std::string& prefix, char driveLetter) {
    // The letter is lowered, so 'D' gives "<prefix>/dosdevices/d:".
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(driveLetter)));
    const std::string device = prefix + "/dosdevices/" + letter + ":";
    std::error_code ec;
    if (fs::exists(device, ec)) return device;
    // Only drive C falls back to drive_c when its link is missing. Any other letter gets its link
    // path even when that path does not exist.
    if (letter == 'c') return prefix + "/drive_c";
    return device;
}

}  // namespace velquor
