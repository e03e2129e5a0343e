/*
 * Writes a document shown in the browser to the file the game reads for its tree path. Before
 * writing, it decides from the file's current state and the document's own edits whether to write
 * at once, ask first, or write nothing. WriteSaveTarget resolves the target, asks DecideSave,
 * builds the overwrite question with a count of differences, creates the folder and replaces the
 * file, showing a message box for each failure. The target out-parameter is set on every path: to
 * the tree path when it cannot be resolved, and to the native file otherwise.
 */
#include "ui/browser/entry_saving.h"

#include "core/gamedata/archive_paths.h"
#include "core/gamedata/document_diff.h"
#include "core/gamedata/save_decision.h"
#include "core/gamedata/save_target.h"
#include "core/platform/file_reading.h"
#include "core/platform/native_path.h"
#include "core/platform/safe_save.h"
#include "core/text/text_codec.h"
#include "ui/editing/message_boxes.h"
#include "ui/platform/qt_code_page.h"
#include "ui/platform/shown_path.h"

#include <QApplication>
#include <QFile>

namespace velquor {
namespace {

QString NativeText(const std::string& native) { return ShownPath(native); }

// Example: 1 gives "1 cell" and 3 gives "3 cells".
QString Counted(std::size_t count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// How the file on disk differs from what is shown, for the question.
QString DifferenceText(const std::string& native, std::string_view shown) {
    std::string onDisk, error;
    if (!ReadWholeFile(native, onDisk, error, kMaxTextFileBytes)) return QStringLiteral("It cannot be read.");
    const DifferenceCount count = CountDocumentDifferences(std::move(onDisk), std::string(shown));
    QString text =
        QStringLiteral("It differs from what is shown here in %1")
            .arg(count.tables ? Counted(count.cells, "cell", "cells") : Counted(count.lines, "line", "lines"));
    if (count.other)
        text += QStringLiteral(", and in %1 only one of them has")
                    .arg(Counted(count.other, "row, column or table", "rows, columns or tables"));
    return text + QLatin1Char('.');
}

// Names why the file there is not what the document was read from.
QString OverwriteQuestion(const SaveRequest& request, const std::string& native) {
    // A path leading into an archive means the target is the loose copy standing in for the entry.
    const QString why = LeadsIntoArchive(request.treePath)
                            ? QStringLiteral("%1 is a loose copy that the game reads in place of this archive entry.")
                            : QStringLiteral("%1 was changed on disk since this document was read.");
    return why.arg(NativeText(native)) + QLatin1Char(' ') + DifferenceText(native, request.bytes) +
           QStringLiteral("\n\nOverwrite it with what is shown here?");
}
}  // namespace

bool WriteSaveTarget(QWidget* parent, const SaveRequest& request, const std::string& installFolder,
                     std::string& target) {
    const std::optional<std::string> found = SaveTargetPath(request.treePath);
    target = found.value_or(request.treePath);
    if (!found) {
        ShowSaveFailure(parent, FromCodePage(request.treePath),
                        QStringLiteral("the entry's name leads outside the data folder"));
        return false;
    }
    // The wait cursor covers only the state check and is restored before any message box is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The file the game reads for this path, in whatever letter case it has on disk.
    const std::string native = ToNativePath(*found);
    const SaveDecision decision = DecideSave(StateOfTarget(native, request.shownFrom), request.edited);
    QApplication::restoreOverrideCursor();
    target = native;
    switch (decision) {
    case SaveDecision::Write: break;
    case SaveDecision::AskFirst:
        if (AskOverwrite(parent, OverwriteQuestion(request, native)) != OverwriteChoice::Overwrite) return false;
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
    // The system's error text is converted from the local 8-bit encoding.
    if (!saved) ShowSaveFailure(parent, ShownTreePath(*found), QString::fromLocal8Bit(error.c_str()));
    return saved;
}

// The resolved target is named when the tree path resolves; otherwise the raw tree path is shown.
void ShowNotSaved(QWidget* parent, const std::string& treePath, const QString& reason) {
    const std::optional<std::string> target = SaveTargetPath(treePath);
    ShowSaveFailure(parent, target ? ShownTreePath(*target) : FromCodePage(treePath), reason);
}

QString SavedNote(std::string_view file) { return QStringLiteral("Saved %1").arg(NativeText(std::string(file))); }

}  // namespace velquor
