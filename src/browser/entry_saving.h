#pragma once
// Writing a saved document to where the game reads it: the save target of
// its tree path, below the install folder.

#include <QString>

#include <string>
#include <string_view>

class QWidget;

namespace velquor {

// Writes bytes to the save target of treePath: the target's missing folders
// below the install folder are made, then the file is replaced through a
// temporary file beside it. On failure a box says why and false is returned.
// target: the save target (the tree path itself when it has none).
bool WriteSaveTarget(QWidget* parent, const std::string& treePath, const std::string& installFolder,
                     std::string_view bytes, std::string& target);

// A box saying that the document of treePath was not saved, and why,
// naming its save target.
void ShowNotSaved(QWidget* parent, const std::string& treePath, const QString& reason);

// "Saved <file>", for the window's status line.
QString SavedNote(std::string_view file);

}  // namespace velquor
