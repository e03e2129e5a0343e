#pragma once
// Removing files and folders so that the change, once made, outlasts a crash
// of the whole system: what a journal of changes relies on. Files are
// replaced durably by SaveFileReplacing.

#include <string>

namespace velquor {

// Removes a file (never a folder; a link itself, not what it leads to) and
// makes the removal durable. True when the file is gone afterwards, also when
// it was not there; false with the system's reason otherwise.
bool RemoveFileDurably(const std::string& nativePath, std::string& errorText);

// Removes a folder when it is empty (never a link); true when it was removed.
bool RemoveEmptyFolder(const std::string& nativePath);

// Makes the creation, renaming or removal of the folder's entries durable.
// Does nothing where the system has no such call; a failure changes nothing
// for what already happened.
void SyncFolder(const std::string& nativeFolder);

// The folder a native path lies in ("." for a bare name).
std::string NativeParentFolder(const std::string& nativePath);

}  // namespace velquor
