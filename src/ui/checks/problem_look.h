#pragma once
// How the window shows a problem's severity and a cell's marks: the same
// small round mark in the Problems panel and in the grid's cells, and the
// text of a marked cell's tooltip.

#include "core/checks/problem.h"

#include <QIcon>
#include <QString>

namespace velquor {

struct CellMark;

// Red for an error, orange for a warning, blue for a note.
QIcon SeverityIcon(Severity severity);
// "Error", "Warning", "Note".
QString SeverityText(Severity severity);
// What is wrong with a cell, one problem a line.
QString MarkToolTip(const CellMark& mark);

}  // namespace velquor
