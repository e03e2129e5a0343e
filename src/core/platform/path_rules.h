#pragma once
// Rules for names and paths in the program's Windows form: the extension,
// file name and folder of a path, how names compare without regard to letter
// case, which entry names may become files on disk, and how long a native
// path may be.

#include <cstddef>
#include <string>
#include <string_view>

namespace velquor {

// From the last "." to the end, unless a "\" or a space follows that ".";
// otherwise empty.
std::string_view PathExtension(std::string_view text);

// The last part of a path in the program's form (after its last "\"), or
// all of it when it has no "\".
std::string_view PathFileName(std::string_view path);
// The folder of a path in the program's form: everything before its last
// "\", or empty when it has none.
std::string_view PathFolder(std::string_view path);

// Equal ignoring letter case, the case of the program's 8-bit code page
// (ASCII letters and the accented letters of Windows-1252).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The code page's upper case of one byte (ASCII letters and the accented
// letters of Windows-1252).
unsigned char UpperCaseOf(unsigned char c);

// Below, equal or above (-1, 0, 1), comparing the code page's upper case of
// each byte: the order in which Windows lists a folder.
int CompareIgnoringCase(std::string_view a, std::string_view b);

// The name's extension equals extension (given with its dot), ignoring case.
bool HasExtension(std::string_view name, std::string_view extension);

// True when an entry name stays inside the folder it is extracted into: no
// empty name, no leading "\" or "/", no ":" anywhere (drive letters, streams)
// and no ".." component ("\" and "/" both separate components).
bool IsSafeEntryName(std::string_view name);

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
