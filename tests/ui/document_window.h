#pragma once
// A main window opened on a fake install for document tests, with helpers to
// pick items, type into a grid cell the way a user does, and read files back.

#include "ui/app/browser_dlg.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace velquor::test {

class Window {
public:
    // scratch: the folder entries are extracted into; a fresh one of its own when empty.
    explicit Window(const QString& scratch = {});
    // Selects the item at a path of item texts below "GameDataSets".
    bool Select(const std::vector<std::string>& texts);
    QStringList SelectorItems() const;
    void ChooseTable(const QString& name);

    QTemporaryDir ownScratch;  // before the dialog, which is made with it
    CBrowserDlg dialog;
    TreeNode* top = nullptr;
};

// Types text into a data cell (the table's own numbering) through the grid's
// own in-place editor.
bool TypeIntoCell(CGridCtrl* grid, int row, int column, const QString& text);

// The whole file, or nothing when it cannot be read.
QByteArray ReadFile(const QString& path);

}  // namespace velquor::test
