/*
 * Shows the program's messages and questions: information, warnings and errors, a save failure,
 * save-or-discard, overwrite, a yes-or-no step, and a report with a scrollable list of details
 * that may ask to proceed. Each function first checks a handler of its own kind, held in a
 * function-local static; when one is set, the call goes to it and no dialog appears. The Set
 * functions replace those handlers, and an empty one brings the dialogs back. Captions that are
 * not given fall back to the application's display name.
 */
#include "ui/editing/message_boxes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {
namespace {

// Built on first use and empty until SetMessageHandler assigns one.
MessageHandler& CurrentMessageHandler() {
    static MessageHandler handler;
    return handler;
}

SaveChoiceHandler& CurrentSaveChoiceHandler() {
    static SaveChoiceHandler handler;
    return handler;
}

OverwriteHandler& CurrentOverwriteHandler() {
    static OverwriteHandler handler;
    return handler;
}

ToDoHandler& CurrentToDoHandler() {
    static ToDoHandler handler;
    return handler;
}

ReportHandler& CurrentReportHandler() {
    static ReportHandler handler;
    return handler;
}

ProceedHandler& CurrentProceedHandler() {
    static ProceedHandler handler;
    return handler;
}

// An empty caption falls to the application's display name, and when that is empty too, to the
// literal program name.
QString ProgramCaption(const QString& caption) {
    if (!caption.isEmpty()) return caption;
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Velquor") : name;
}

// A dialog with the text over a read-only list; Close alone, or proceedText and Cancel.
bool ExecReport(QWidget* parent, const QString& caption, const QString& text, const QString& details,
                const QString& proceedText) {
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.resize(720, 480);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    auto* list = new QPlainTextEdit(details, &dialog);
    list->setObjectName(QStringLiteral("reportDetails"));
    list->setReadOnly(true);
    // With no wrapping and a fixed-width font, columns in the details stay lined up.
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(&dialog);
    // With no proceed text only Close is offered, and it rejects, so the result is false.
    // Otherwise Cancel is the default, so Enter does not proceed.
    if (proceedText.isEmpty()) {
        buttons->addButton(QDialogButtonBox::Close)->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    } else {
        buttons->addButton(proceedText, QDialogButtonBox::AcceptRole);
        buttons->addButton(QDialogButtonBox::Cancel)->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    }
    layout->addWidget(buttons);
    // True only when the proceed button accepts; closing the window rejects.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

void ShowMessageBox(QWidget* parent, const QString& text, MessageKind kind, const QString& caption) {
    const QString title = ProgramCaption(caption);
    // The handler gets the resolved title and the kind but not the parent.
    if (const auto& handler = CurrentMessageHandler()) {
        handler(title, text, kind);
        return;
    }
    switch (kind) {
    case MessageKind::Information: QMessageBox::information(parent, title, text); break;
    case MessageKind::Warning: QMessageBox::warning(parent, title, text); break;
    case MessageKind::Error: QMessageBox::critical(parent, title, text); break;
    }
}

void ShowSaveFailure(QWidget* parent, const QString& file, const QString& reason) {
    // Always an error with the default caption, the file on the first line and the reason on the
    // next.
    ShowMessageBox(parent, QStringLiteral("Could not save %1:\n%2").arg(file, reason), MessageKind::Error);
}

SaveChoice AskSaveChanges(QWidget* parent, const QString& text) {
    if (const auto& handler = CurrentSaveChoiceHandler()) return handler(text);
    const auto answer =
        QMessageBox::question(parent, ProgramCaption({}), text,
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) return SaveChoice::Save;
    if (answer == QMessageBox::Discard) return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

OverwriteChoice AskOverwrite(QWidget* parent, const QString& text) {
    if (const auto& handler = CurrentOverwriteHandler()) return handler(text);
    QMessageBox box(QMessageBox::Warning, ProgramCaption({}), text, QMessageBox::NoButton, parent);
    QPushButton* overwrite = box.addButton(QObject::tr("Overwrite"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Cancel is the default so Enter does not overwrite; closing the box leaves clickedButton
    // different from overwrite, which means Cancel.
    box.setDefaultButton(cancel);
    box.exec();
    return box.clickedButton() == overwrite ? OverwriteChoice::Overwrite : OverwriteChoice::Cancel;
}

bool AskToDo(QWidget* parent, const QString& text, const QString& doText, const QString& keepText) {
    // The handler receives only the text, not the button labels.
    if (const auto& handler = CurrentToDoHandler()) return handler(text);
    QMessageBox box(QMessageBox::Question, ProgramCaption({}), text, QMessageBox::NoButton, parent);
    QPushButton* step = box.addButton(doText, QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(keepText, QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    // Keep is both the default and the Escape button, so Enter, Escape and closing the box all
    // answer false.
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == step;
}

void ShowReport(QWidget* parent, const QString& caption, const QString& text, const QString& details) {
    const QString title = ProgramCaption(caption);
    if (const auto& handler = CurrentReportHandler()) {
        handler(title, text, details);
        return;
    }
    // With an empty proceed text the dialog only has Close, and its result is not used.
    ExecReport(parent, title, text, details, {});
}

bool AskProceed(QWidget* parent, const QString& caption, const QString& text, const QString& details,
                const QString& proceedText) {
    const QString title = ProgramCaption(caption);
    // The handler gets title, text and details; the proceed label is not passed on.
    if (const auto& handler = CurrentProceedHandler()) return handler(title, text, details);
    return ExecReport(parent, title, text, details, proceedText);
}

void SetMessageHandler(MessageHandler handler) { CurrentMessageHandler() = std::move(handler); }

void SetSaveChoiceHandler(SaveChoiceHandler handler) { CurrentSaveChoiceHandler() = std::move(handler); }

void SetOverwriteHandler(OverwriteHandler handler) { CurrentOverwriteHandler() = std::move(handler); }

void SetToDoHandler(ToDoHandler handler) { CurrentToDoHandler() = std::move(handler); }

void SetReportHandler(ReportHandler handler) { CurrentReportHandler() = std::move(handler); }

void SetProceedHandler(ProceedHandler handler) { CurrentProceedHandler() = std::move(handler); }

}  // namespace velquor
