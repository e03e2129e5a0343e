#pragma once
// Velquor's own pictures, drawn in code: the program icon and the four
// toolbar buttons (16 x 15 each).

#include <QIcon>

namespace velquor {

QIcon ProgramIcon();
QIcon SaveButtonIcon();
QIcon CutButtonIcon();
QIcon CopyButtonIcon();
QIcon PasteButtonIcon();

}  // namespace velquor
