#pragma once
// Every message box Velquor shows goes through here, so tests can answer them
// instead of a user.

#include <QString>

#include <functional>
#include <string_view>

class QWidget;

namespace velquor {

enum class MessageKind { Information, Warning, Error };
enum class SaveChoice { Save, Discard, Cancel };
enum class OverwriteChoice { Overwrite, Cancel };

// A box with an OK button. An empty caption gives the program's name.
void ShowMessageBox(QWidget* parent, const QString& text, MessageKind kind = MessageKind::Warning,
                    const QString& caption = {});

// "Could not save <file>:" and the reason, as an error box. file: as shown
// (a native path where the file on disk is meant).
void ShowSaveFailure(QWidget* parent, const QString& file, const QString& reason);

// Save, Discard or Cancel for unsaved edits.
SaveChoice AskSaveChanges(QWidget* parent, const QString& text);

// Overwrite or Cancel, Cancel the default.
OverwriteChoice AskOverwrite(QWidget* parent, const QString& text);

// A question with two answers: the step (doText) or leaving things as they
// are (keepText), the default. True for the step.
bool AskToDo(QWidget* parent, const QString& text, const QString& doText, const QString& keepText);

// A report too long for a box: the text, then a list the user can scroll
// and copy from (for instance every file an operation touched).
void ShowReport(QWidget* parent, const QString& caption, const QString& text, const QString& details);

// The same with a question: true when the user chose proceedText, false on Cancel (the default).
bool AskProceed(QWidget* parent, const QString& caption, const QString& text, const QString& details,
                const QString& proceedText);

// Tests: while set, boxes are handed to these instead of being shown.
using MessageHandler = std::function<void(const QString& caption, const QString& text, MessageKind kind)>;
using SaveChoiceHandler = std::function<SaveChoice(const QString& text)>;
using OverwriteHandler = std::function<OverwriteChoice(const QString& text)>;
void SetMessageHandler(MessageHandler handler);
void SetSaveChoiceHandler(SaveChoiceHandler handler);
void SetOverwriteHandler(OverwriteHandler handler);
using ToDoHandler = std::function<bool(const QString& text)>;
void SetToDoHandler(ToDoHandler handler);
using ReportHandler = std::function<void(const QString& caption, const QString& text, const QString& details)>;
using ProceedHandler = std::function<bool(const QString& caption, const QString& text, const QString& details)>;
void SetReportHandler(ReportHandler handler);
void SetProceedHandler(ProceedHandler handler);

}  // namespace velquor
