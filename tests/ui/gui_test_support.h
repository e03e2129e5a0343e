#pragma once
// Helpers for GUI tests: a game install inside a Wine prefix made in a
// temporary folder, message boxes recorded instead of shown, and tree lookups.

#include "ui/browser/data_tree_model.h"
#include "ui/editing/message_boxes.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <string>

class QAction;

namespace velquor {
class CBrowserDlg;
}

namespace velquor::test {

// A Wine prefix whose registry names C:\Moo3 as the install folder (unless
// told to leave it out); WINEPREFIX points at it while the object lives, and
// HOME at an empty folder, so that no prefix of the machine's user is found.
class FakeInstall {
public:
    explicit FakeInstall(bool withRegistry = true);
    ~FakeInstall();

    // The native GameDataSets folder.
    QString dataFolder() const;
    // A native path inside it.
    std::filesystem::path nativeFile(const std::string& relativePath) const;
    // The install folder and a path below GameDataSets as the window names
    // them: C:\\Moo3... in the prefix; the folder itself, in the system's
    // spelling, on Windows.
    std::string installPath() const;
    std::string gamePath(const std::string& relativeWindowsPath = {}) const;
    void writeFile(const QString& relativePath, const QByteArray& bytes) const;
    void makeFolder(const QString& relativePath) const;

private:
    // Makes the window find the install at start: the prefix's registry on
    // Linux, the chosen folder in the settings on Windows.
    void nameTheInstall() const;

    QTemporaryDir m_prefix;
    QTemporaryDir m_home;
    QByteArray m_oldPrefix;
    QByteArray m_oldHome;
    bool m_hadPrefix = false;
};

// Records every message box while it lives.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    QStringList texts;
};

// Answers every Overwrite / Cancel question with the given choice while it
// lives, and records the questions.
class OverwriteAnswer {
public:
    explicit OverwriteAnswer(OverwriteChoice choice);
    ~OverwriteAnswer();
    QStringList questions;
};

// Answers every two-way question (reload, restore...) while it lives, and records them.
class ToDoAnswer {
public:
    explicit ToDoAnswer(bool doIt);
    ~ToDoAnswer();
    QStringList questions;
};

// A path in the system's separators, as messages and labels show it.
QString Shown(const QString& path);

TreeNode* ChildNamed(TreeNode* parent, const std::string& text);

// The toolbar's action of a name; null when the toolbar has none such.
QAction* ToolBarAction(CBrowserDlg& window, const QString& name);

// The item "GameDataSets".
TreeNode* TopItem(CBrowserDlg& window);
// Expands "GameDataSets" and returns the item of one of its files.
TreeNode* ExpandTopAndFind(CBrowserDlg& window, const std::string& name);
// The listing of an archive item has ended: its own text again, expanded.
bool Listed(CBrowserDlg& window, TreeNode* archive);

}  // namespace velquor::test
