/*
 * Writes a document's bytes to the save target of its tree path, reports any failure in a message
 * box, and builds the status-line note shown after a save. The target is looked up first; only
 * when one exists does the wait cursor appear while folders are made and the file is replaced. The
 * cursor is restored before any failure box opens.
 */
#include "browser/entry_saving.h"

#include "editing/message_boxes.h"
#include "gamedata/save_target.h"
#include "platform/native_path.h"
#include "platform/qt_code_page.h"
#include "platform/safe_save.h"

#include <QApplication>

namespace velquor {

bool WriteSaveTarget(QWidget* parent, const std::string& treePath, const std::string& installFolder,
                     std::string_view bytes, std::string& target) {
    const std::optional<std::string> found = SaveTargetPath(treePath);
    // target is filled in even when the path is refused, so the caller always has a path to name;
    // with no save target it holds the tree path itself.
    target = found.value_or(treePath);
    if (!found) {
        ShowSaveFailure(parent, treePath, QStringLiteral("the entry's name leads outside the data folder"));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A folder that cannot be made shows up as the system's reason below.
    CreateTargetFolder(target, installFolder);
    std::string error;
    const bool saved = SaveFileReplacing(ToNativePath(target), bytes, error);
    QApplication::restoreOverrideCursor();
    if (!saved) ShowSaveFailure(parent, target, QString::fromLocal8Bit(error.c_str()));
    return saved;
}

void ShowNotSaved(QWidget* parent, const std::string& treePath, const QString& reason) {
    ShowSaveFailure(parent, SaveTargetPath(treePath).value_or(treePath), reason);
}

QString SavedNote(std::string_view file) { return QStringLiteral("Saved %1").arg(FromCodePage(file)); }

}  // namespace velquor
