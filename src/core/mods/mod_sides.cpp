#include "core/mods/mod_sides.h"

#include "core/platform/path_rules.h"

#include <algorithm>
#include <map>

namespace velquor {
namespace {

std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t begin = 0;;) {
        const std::size_t slash = path.find('\\', begin);
        parts.push_back(path.substr(begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin));
        if (slash == std::string_view::npos) return parts;
        begin = slash + 1;
    }
}

// The tree's order: folder by folder, names compared without regard to case.
bool TreeOrder(const std::string& a, const std::string& b) {
    const std::vector<std::string_view> x = Components(a), y = Components(b);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (const int order = CompareIgnoringCase(x[i], y[i]); order != 0) return order < 0;
    return x.size() < y.size();
}

}  // namespace

std::vector<SharedFile> FilesOfSeveralSides(const std::vector<ModSide>& sides) {
    std::map<std::string, SharedFile> byKey;  // by lookup key
    std::string key;
    for (std::size_t s = 0; s < sides.size(); ++s) {
        for (const PackageFile& file : sides[s].files) {
            MakeNameLookupKey(file.relativePath, key);
            SharedFile& shared = byKey[key];
            if (shared.localPaths.empty()) {
                shared.relativePath = file.relativePath;
                shared.localPaths.resize(sides.size());
            }
            if (shared.localPaths[s].empty()) shared.localPaths[s] = file.localPath;
        }
    }
    std::vector<SharedFile> out;
    for (auto& [ignored, shared] : byKey) {
        const auto having = std::count_if(shared.localPaths.begin(), shared.localPaths.end(),
                                          [](const std::string& path) { return !path.empty(); });
        if (having >= 2) out.push_back(std::move(shared));
    }
    std::sort(out.begin(), out.end(),
              [](const SharedFile& a, const SharedFile& b) { return TreeOrder(a.relativePath, b.relativePath); });
    return out;
}

}  // namespace velquor
