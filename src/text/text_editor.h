#pragma once
// CTextEditor: a text file that is not a table document, in an editable text
// view. It keeps the file's bytes as read, so an unedited text is saved as it
// was, and an edited one in the file's own encoding and line ends.

#include "editing/document_editor.h"

#include <QObject>
#include <QRect>

#include <string>

class QPlainTextEdit;
class QWidget;

namespace velquor {

class CTextEditor : public QObject, public CDocumentEditor {
    Q_OBJECT
public:
    CTextEditor(QWidget* window, DocumentSaving saving);

    bool Open(DocumentFile file) override;
    void Show() override;
    void Hide() override;
    bool HasUnsavedEdits() override;
    void DiscardEdits() override;
    bool Save() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;

    void Place(const QRect& view);

    // The view's text written as the file's own: an unedited text as it was
    // read. False (with a box saying why) when nothing was written.
    bool SaveText();

    QPlainTextEdit* textView() const { return m_textView; }
    // The file read last was UTF-16.
    bool WasUtf16() const { return m_wasUtf16; }
    const DocumentFile& file() const { return m_file; }

private:
    DocumentSaving m_saving;
    QPlainTextEdit* m_textView = nullptr;
    DocumentFile m_file;  // its bytes as last read or saved
    bool m_wasUtf16 = false;
};

}  // namespace velquor
