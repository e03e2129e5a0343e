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

// "Could not save <file>:" and the reason, as an error box. file: a path in
// the program's form (8-bit code page).
void ShowSaveFailure(QWidget* parent, std::string_view file, const QString& reason);

// Save, Discard or Cancel for unsaved edits.
SaveChoice AskSaveChanges(QWidget* parent, const QString& text);

// Overwrite or Cancel, Cancel the default.
OverwriteChoice AskOverwrite(QWidget* parent, const QString& text);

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
using ReportHandler = std::function<void(const QString& caption, const QString& text, const QString& details)>;
using ProceedHandler = std::function<bool(const QString& caption, const QString& text, const QString& details)>;
void SetReportHandler(ReportHandler handler);
void SetProceedHandler(ProceedHandler handler);

}  // namespace velquor
