/*
 * Implements the path rules with one byte-wise case fold, UpperCaseOf. Equality, ordering and
 * lookup keys all go through it, so the three always agree on which names match.
 */
#include "core/platform/path_rules.h"

#include <climits>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velquor {

std::string_view PathExtension(std::string_view text) {
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view rest = text.substr(dot);
    // A "\" or space after the dot means the dot is not an extension: "Data\Ships.txt" gives
    // ".txt", while "v1.2\readme" gives "".
    if (rest.find_first_of("\\ ") != std::string_view::npos) return {};
    return rest;
}

std::string_view PathFileName(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view PathFolder(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '\\' || name.front() == '/') return false;
    // One pass over the characters (find_first_of with a set costs a search
    // of the set per character, which counts for archives of many entries).
    std::size_t componentStart = 0;
    // The loop runs one step past the end with an assumed "/", so the last component is checked
    // like the others. For "a\..", at i=4 the component starts at 2, has length 2 and is "..", so
    // the name is refused.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        const char c = i < name.size() ? name[i] : '/';
        if (c == ':') return false;
        if (c != '\\' && c != '/') continue;
        // Only a component that is exactly ".." is refused; "..." and ".x" pass.
        if (i - componentStart == 2 && name[componentStart] == '.' && name[componentStart + 1] == '.') return false;
        componentStart = i + 1;
    }
    return true;
}

unsigned char UpperCaseOf(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    // Bytes 0xE0 to 0xFE, skipping 0xF7, move down by 0x20: 0xE9 becomes 0xC9.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
    }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperCaseOf(static_cast<unsigned char>(a[i])) != UpperCaseOf(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = UpperCaseOf(static_cast<unsigned char>(a[i]));
        const unsigned char y = UpperCaseOf(static_cast<unsigned char>(b[i]));
        // The upper-case bytes compare as unsigned values, so a byte above 0x7F sorts after every
        // ASCII letter.
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name is a prefix of the other, the shorter sorts first: "ab" against "abc" gives
    // -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool HasExtension(std::string_view name, std::string_view extension) {
    return EqualsIgnoringCase(PathExtension(name), extension);
}

namespace {

char LookupKeyByte(char c) {
    const unsigned char upper = UpperCaseOf(static_cast<unsigned char>(c));
    // Both separators map to the same key byte, so "a/b" and "A\B" both give the key "A\B".
    return static_cast<char>(upper == '/' ? '\\' : upper);
}

}  // namespace

void MakeNameLookupKey(std::string_view name, std::string& key) {
    // Writing into the caller's string lets one buffer serve many lookups without a new allocation
    // each time.
    key.resize(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) key[i] = LookupKeyByte(name[i]);
}

bool HasNameLookupKey(std::string_view name, std::string_view key) {
    if (name.size() != key.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (LookupKeyByte(name[i]) != key[i]) return false;
    }
    return true;
}

std::size_t MaxNativePathLength() {
#ifdef _WIN32
    // MAX_PATH and PATH_MAX count the terminator, hence the -1.
    return MAX_PATH - 1;
#else
    return PATH_MAX - 1;
#endif
}

bool FitsPathLimit(std::string_view nativePath) { return nativePath.size() <= MaxNativePathLength(); }

}  // namespace velquor
