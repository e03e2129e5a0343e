#pragma once
// Rules for the names of zip entries: which names may become files on disk,
// how names are compared, and how long a path the platform accepts.

#include <cstddef>
#include <string>
#include <string_view>

namespace velquor {

// True when an entry name stays inside the folder it is extracted into: no
// empty name, no leading "\" or "/", no ":" anywhere (drive letters, streams)
// and no ".." component ("\" and "/" both separate components).
bool IsSafeEntryName(std::string_view name);

// Equal ignoring letter case, the case of the program's 8-bit code page
// (ASCII letters and the accented letters of Windows-1252).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The name as a lookup key: letters in upper case as EqualsIgnoringCase
// compares them, "/" turned into "\". Two names are equal that way, taking
// either separator for the other, exactly when their keys are equal.
void MakeNameLookupKey(std::string_view name, std::string& key);
// True when the name's lookup key is key.
bool HasNameLookupKey(std::string_view name, std::string_view key);

// The longest native path the platform's file functions take, terminator excluded.
std::size_t MaxNativePathLength();

// True when a native path fits that limit.
bool FitsPathLimit(std::string_view nativePath);

}  // namespace velquor
