#include "app/browser_dlg.h"
#include "app/message_boxes.h"
#include "platform/file_reading.h"
#include "platform/native_path.h"
#include "tables/table_document.h"
#include "tables/table_scan.h"
#include "text/document_saving.h"
#include "text/edited_text.h"
#include "text/qt_code_page.h"
#include "gamedata/save_target.h"
#include "text/text_codec.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace velquor {
namespace {

// The view's text with '\n' between its lines, every other character as it is.
std::u16string EditedText(const QPlainTextEdit& view) {
    QString text = view.document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator) c = u'\n';
    return text.toStdU16String();
}

QString FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return FromCodePage(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

// A ".txt" file: shown as tables when it is a table document, else as text.
bool CBrowserDlg::OpenTextEntry(const std::string& localPath) {
    std::string bytes, error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = ReadWholeFile(ToNativePath(localPath), bytes, error, kMaxTextFileBytes);
    QApplication::restoreOverrideCursor();
    if (!read) return false;

    // An 8-bit file is tested where it lies; only a UTF-16 one is decoded first.
    const bool wasUtf16 = HasUtf16Mark(bytes);
    const TextContent decoded = wasUtf16 ? DecodeText(bytes) : TextContent();
    m_wasUtf16 = wasUtf16;
    if (wasUtf16 ? IsTableText(decoded) : IsTableDocument<char>(bytes)) {
        m_tableText = std::move(bytes);
        LoadTables(m_tableText);
        m_tableLabel->show();
        m_tableCombo->show();
        m_viewMode = ViewMode::Table;
        return true;
    }
    m_textView->setPlainText(wasUtf16 ? QString::fromStdU16String(decoded.units) : FromCodePage(bytes));
    m_textFileBytes = std::move(bytes);
    m_textView->document()->setModified(false);
    m_textView->show();
    m_viewMode = ViewMode::Text;
    return true;
}

// An unedited text is written as it was read; an edited one in the file's
// encoding (UTF-16 always little-endian) with the file's own line ends.
void CBrowserDlg::SaveText() {
    if (m_viewMode != ViewMode::Text) return;
    QTextDocument* document = m_textView->document();
    std::string bytes;
    if (!document->isModified()) {
        bytes = m_textFileBytes;
    } else {
        char16_t unfit = 0;
        if (!EncodeEditedText(EditedText(*m_textView), DecodeText(m_textFileBytes), bytes, &unfit)) {
            ShowSaveFailure(
                this, SaveTargetPath(m_currentPath).value_or(m_currentPath),
                QStringLiteral("the character %1 cannot be stored in this 8-bit text file").arg(QString(QChar(unfit))));
            return;
        }
    }
    std::string target;
    if (!WriteSaveTarget(this, m_currentPath, m_installFolder, bytes, target)) return;
    m_textFileBytes = std::move(bytes);
    document->setModified(false);
    ShowStatus(SavedNote(target));
}

bool CBrowserDlg::ConfirmDiscardEdits() {
    CTableDocument* tables = m_grids.Document();
    if (m_viewMode == ViewMode::Table && m_shownGrid) m_shownGrid->CommitEdit();
    const bool textEdited = m_viewMode == ViewMode::Text && m_textView->document()->isModified();
    const bool tablesEdited = m_viewMode == ViewMode::Table && tables && tables->HasUnsavedEdits();
    if (!textEdited && !tablesEdited) return true;

    switch (AskSaveChanges(this, QStringLiteral("Save the changes to %1?").arg(FileNameOf(m_currentPath)))) {
    case SaveChoice::Save:
        if (tablesEdited) return SaveTables(m_currentPath);
        SaveText();
        return !m_textView->document()->isModified();
    case SaveChoice::Discard:
        if (tablesEdited) tables->MarkSaved();
        else m_textView->document()->setModified(false);
        return true;
    case SaveChoice::Cancel: break;
    }
    return false;
}

}  // namespace velquor
