/*
 * Shows a text file in a plain text view and saves it back through the DocumentSaving callbacks
 * given at construction. Open decodes the file's bytes, remembers whether they were UTF-16, and
 * keeps them. The view's modified flag is the edit state, and its changes reach the owner through
 * NotifyEditsChanged. SaveText either reuses the kept bytes or re-encodes the edited text against
 * them, and replaces the kept bytes only after a successful write.
 */
#include "text/text_editor.h"

#include "platform/qt_code_page.h"
#include "text/edited_text.h"
#include "text/text_codec.h"

#include <QPlainTextEdit>

namespace velquor {
namespace {

// The view's text with '\n' between its lines, every other character as it is.
std::u16string EditedText(const QPlainTextEdit& view) {
    // toRawText leaves Qt's paragraph separator between blocks; turning it into '\n' gives
    // EncodeEditedText one line break to map back to the file's own line ends.
    QString text = view.document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator) c = u'\n';
    return text.toStdU16String();
}

}  // namespace

CTextEditor::CTextEditor(QWidget* window, DocumentSaving saving) : QObject(window), m_saving(std::move(saving)) {
    m_textView = new QPlainTextEdit(window);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_textView->hide();
    connect(m_textView->document(), &QTextDocument::modificationChanged, this, [this] { NotifyEditsChanged(); });
}

bool CTextEditor::Open(DocumentFile file) {
    m_file = std::move(file);
    const TextContent content = DecodeText(m_file.bytes);
    m_wasUtf16 = content.WasUtf16();
    m_textView->setPlainText(m_wasUtf16 ? QString::fromStdU16String(content.units) : FromCodePage(content.bytes));
    m_textView->document()->setModified(false);
    return true;
}

void CTextEditor::Show() { m_textView->show(); }

void CTextEditor::Hide() { m_textView->hide(); }

bool CTextEditor::HasUnsavedEdits() { return m_textView->document()->isModified(); }

void CTextEditor::DiscardEdits() { m_textView->document()->setModified(false); }

bool CTextEditor::Save() { return SaveText(); }

void CTextEditor::Cut() { m_textView->cut(); }

void CTextEditor::Copy() { m_textView->copy(); }

void CTextEditor::Paste() { m_textView->paste(); }

void CTextEditor::Place(const QRect& view) { m_textView->setGeometry(view); }

bool CTextEditor::SaveText() {
    QTextDocument* document = m_textView->document();
    std::string bytes;
    if (!document->isModified()) {
        bytes = m_file.bytes;
    } else {
        char16_t unfit = 0;
        if (!EncodeEditedText(EditedText(*m_textView), DecodeText(m_file.bytes), bytes, &unfit)) {
            m_saving.refuse(
                m_file.treePath,
                QStringLiteral("the character %1 cannot be stored in this 8-bit text file").arg(QString(QChar(unfit))));
            return false;
        }
    }
    // isModified() still reflects the edit at this point, so the request tells whether the bytes
    // came from the view; the flag is cleared only once the write has succeeded.
    if (!m_saving.write({m_file.treePath, bytes, m_file.bytes, document->isModified()})) return false;
    m_file.bytes = std::move(bytes);
    document->setModified(false);
    return true;
}

}  // namespace velquor
