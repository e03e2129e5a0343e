// Fuzz target: finding an archive entry's loose copy from the entry's name,
// held to a plain lookup of each component in its folder's listing (the name
// of the exact case first, else the first of any case in listing order).
// The input is a list of entry names, one a line, looked up by one finder in
// turn, over a small folder tree made once.

#include "core/gamedata/loose_copies.h"
#include "core/platform/file_system.h"
#include "core/platform/path_rules.h"
#include "fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

void MakeFile(const std::string& path) {
    if (FILE* file = std::fopen(path.c_str(), "wb")) std::fclose(file);
}

// Names that differ only in case, in the code page's upper case (\xE9 and
// \xC9), a file where a folder is asked for, a name holding "\" and ":".
// Removed when the program ends.
struct CTree {
    CTree();
    ~CTree() { std::filesystem::remove_all(root); }
    std::string root;
};

CTree::CTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velquor-fuzz-loose-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    for (const char* folder : {"/a", "/A", "/a/b", "/a/B", "/A/c", "/\xE9t\xE9", "/\xE9t\xE9/x", "/d.mob"})
        mkdir((root + folder).c_str(), 0700);
    for (const char* file : {"/x.txt", "/X.TXT", "/a/x.txt", "/a/b/y.txt", "/a/b/Y.txt", "/a/B/z.txt", "/A/c/w", "/a/f",
                             "/\xE9t\xE9/x/\xE9.txt", "/\xE9t\xE9/x/k\\l", "/a/m:n", "/d.mob/e"})
        MakeFile(root + file);
}

// The loose copy as the game finds it, one listing per component.
std::string PlainFind(const std::string& root, std::string_view entry) {
    if (!velquor::IsSafeEntryName(entry)) return {};
    std::vector<std::string> parts(1);
    for (const char c : entry) {
        if (c == '\\' || c == '/') parts.emplace_back();
        else parts.back() += c;
    }
    std::string path = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].empty()) return {};
        const bool last = i + 1 == parts.size();
        const std::vector<velquor::FolderEntry> listing = velquor::ListFolder(path);
        const velquor::FolderEntry* found = nullptr;
        for (const velquor::FolderEntry& candidate : listing)
            if (candidate.name == parts[i]) found = &candidate;
        if (!found)
            for (const velquor::FolderEntry& candidate : listing)
                if (velquor::FoldedName(candidate.name) == velquor::FoldedName(parts[i])) {
                    found = &candidate;
                    break;
                }
        if (!found || found->isFolder == last) return {};
        path += '/' + found->name;
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velquor::fuzz::kMaxInputBytes) return -1;
    static const CTree tree;
    const std::string& root = tree.root;
    velquor::CLooseCopyFinder finder(root);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view entry = text.substr(begin, end - begin);
        if (finder.Find(entry) != PlainFind(root, entry)) __builtin_trap();
        begin = end + 1;
    }
    return 0;
}
