#pragma once
// Writing a saved document to where the game reads it, with the message box
// a failed save gives.

#include <QString>

#include <string>
#include <string_view>

class QWidget;

namespace velquor {

// A box naming the file that was not saved and why.
void ShowSaveFailure(QWidget* parent, std::string_view file, const QString& reason);

// Writes bytes to the save target of treePath: the target's missing folders
// below the install folder are made, then the file is replaced through a
// temporary file beside it. On failure the box is shown and false returned.
// target: the save target (the tree path itself when it has none).
bool WriteSaveTarget(QWidget* parent, const std::string& treePath, const std::string& installFolder,
                     std::string_view bytes, std::string& target);

// "Saved <file>", for the window's status line.
QString SavedNote(std::string_view file);

}  // namespace velquor
