#include "ui/browser/entry_saving.h"

#include "core/gamedata/save_decision.h"
#include "core/gamedata/save_target.h"
#include "core/platform/native_path.h"
#include "core/platform/safe_save.h"
#include "ui/editing/message_boxes.h"
#include "ui/platform/qt_code_page.h"

#include <QApplication>
#include <QFile>

namespace velquor {
namespace {

QString NativeText(const std::string& native) { return QFile::decodeName(QByteArray::fromStdString(native)); }
}  // namespace

bool WriteSaveTarget(QWidget* parent, const SaveRequest& request, const std::string& installFolder,
                     std::string& target) {
    const std::optional<std::string> found = SaveTargetPath(request.treePath);
    target = found.value_or(request.treePath);
    if (!found) {
        ShowSaveFailure(parent, request.treePath, QStringLiteral("the entry's name leads outside the data folder"));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The file the game reads for this path, in whatever letter case it has on disk.
    const std::string native = ToNativePath(*found);
    const SaveDecision decision = DecideSave(StateOfTarget(native, request.shownFrom), request.edited);
    QApplication::restoreOverrideCursor();
    target = native;
    switch (decision) {
    case SaveDecision::Write: break;
    case SaveDecision::AskFirst:
        if (AskOverwrite(parent, QStringLiteral("%1 holds something else than what this document was read from: it "
                                                "was changed since, or it is a loose copy that the game reads in "
                                                "place of this archive entry.\n\nOverwrite it with what is shown here?")
                                     .arg(NativeText(native))) != OverwriteChoice::Overwrite)
            return false;
        break;
    case SaveDecision::NothingToWrite:
        ShowMessageBox(parent,
                       QStringLiteral("Nothing was written: %1 holds something else than what is shown here, and "
                                      "the document has no edits of its own to save over it.")
                           .arg(NativeText(native)),
                       MessageKind::Information);
        return false;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A folder that cannot be made shows up as the system's reason below.
    CreateTargetFolder(*found, installFolder);
    std::string error;
    const bool saved = SaveFileReplacing(ToNativePath(*found), request.bytes, error);
    QApplication::restoreOverrideCursor();
    if (!saved) ShowSaveFailure(parent, *found, QString::fromLocal8Bit(error.c_str()));
    return saved;
}

void ShowNotSaved(QWidget* parent, const std::string& treePath, const QString& reason) {
    ShowSaveFailure(parent, SaveTargetPath(treePath).value_or(treePath), reason);
}

QString SavedNote(std::string_view file) { return QStringLiteral("Saved %1").arg(NativeText(std::string(file))); }

}  // namespace velquor
