#pragma once
// Writing a saved document to where the game reads it: the save target of
// its tree path, below the install folder. A loose file there that holds
// something else than the document was read from is replaced only when the
// user says so.

#include "ui/editing/document_editor.h"

#include <QString>

#include <string>
#include <string_view>

class QWidget;

namespace velquor {

// Writes request.bytes to the save target of request.treePath: the target's
// missing folders below the install folder are made, then the file is
// replaced through a temporary file beside it. When the target exists and
// differs from what the document was read from, an edited document asks
// first and an unedited one writes nothing. A box says why nothing was
// written; false then. target: the native path of the save target.
bool WriteSaveTarget(QWidget* parent, const SaveRequest& request, const std::string& installFolder,
                     std::string& target);

// A box saying that the document of treePath was not saved, and why,
// naming its save target.
void ShowNotSaved(QWidget* parent, const std::string& treePath, const QString& reason);

// "Saved <file>", for the window's status line.
QString SavedNote(std::string_view file);

}  // namespace velquor
