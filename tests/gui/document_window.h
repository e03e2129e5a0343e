#pragma once
// A main window opened on a fake install for document tests, with helpers to
// pick items, type into a grid cell the way a user does, and read files back.

#include "app/browser_dlg.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace velquor::test {

class Window {
public:
    explicit Window(const QString& scratch = QStringLiteral("/tmp/unused-scratch"));
    // Selects the item at a path of item texts below "GameDataSets".
    bool Select(const std::vector<std::string>& texts);
    QStringList SelectorItems() const;
    void ChooseTable(const QString& name);

    CBrowserDlg dialog;
    TreeNode* top = nullptr;
};

// Types text into a data cell through the grid's own in-place editor.
bool TypeIntoCell(CGridCtrl* grid, int row, int column, const QString& text);

// The whole file, or nothing when it cannot be read.
QByteArray ReadFile(const QString& path);

}  // namespace velquor::test
