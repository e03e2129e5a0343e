#pragma once
// Velquor's own pictures, drawn in code: the program icon and the four
// toolbar buttons (16 x 15 each).

#include <QIcon>
#include <QPixmap>

namespace velquor {

// The program's picture at size x size pixels, drawn for that size (the
// window's icon and the installed icons in the desktop's icon theme).
QPixmap ProgramPicture(int size);

QIcon ProgramIcon();
QIcon SaveButtonIcon();
QIcon CutButtonIcon();
QIcon CopyButtonIcon();
QIcon PasteButtonIcon();

}  // namespace velquor
