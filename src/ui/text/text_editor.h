#pragma once
// CTextEditor: a text file that is not a table document, in an editable text
// view with the find bar below it. It keeps the file's bytes as read, so an
// unedited text is saved as it was, and an edited one in the file's own
// encoding and line ends. Given the original a loose copy overrides, it marks
// the lines that differ and reverts a block of them, or all, to the original.
// It offers the window's actions on a text by name.

#include "core/text/line_diff.h"
#include "ui/editing/document_editor.h"

#include <QObject>
#include <QRect>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QPlainTextEdit;
class QTimer;
class QWidget;

namespace velquor {

class CFindBar;

class CTextEditor : public QObject, public CDocumentEditor {
    Q_OBJECT
public:
    CTextEditor(QWidget* window, DocumentSaving saving);

    bool Open(DocumentFile file) override;
    void Show() override;
    void Hide() override;
    const DocumentFile& file() const override { return m_file; }
    bool HasUnsavedEdits() const override;
    void DiscardEdits() override;
    bool Save() override;
    // The text view's clipboard commands, undo and redo.
    void Cut();
    void Copy();
    void Paste();
    void Undo();
    void Redo();
    // Find opens the find bar below the text; FindNext and FindPrevious go to
    // the next or the previous place that holds its text.
    void Find();
    void FindNext();
    void FindPrevious();
    // Replace changes the selection when it is a hit and finds the next;
    // Replace all changes every hit, as one undo step. In an 8-bit file a
    // replacement the code page cannot hold changes nothing, and the find
    // bar says why.
    void Replace();
    void ReplaceAll();
    bool SetOriginal(std::string originalBytes) override;
    void ClearOriginal() override;
    bool IsComparing() const override { return m_comparing; }

    // Where the view lies; the find bar, while open, takes its bottom.
    void Place(const QRect& view);

    // The view's text written as the file's own: an unedited text as it was
    // read. False (with a box saying why) when nothing was written.
    bool SaveText();

    // While comparing: the blocks of lines (numbered as the view's lines)
    // that differ from the original, as the text stands now.
    const std::vector<LineBlock>& Differences();
    // Replaces the block of differing lines that holds the cursor's line (or,
    // where lines were only removed, the line after them) with the
    // original's lines, as one undo step. False when the line is in no block.
    bool RevertBlock();
    // The whole text back to the original's, as one undo step.
    void RevertAll();
    // Selects the line (counted from 1, as lines are numbered in the view) and
    // scrolls it into view; false when the text has no such line.
    bool SelectLine(std::size_t number);

    QPlainTextEdit* textView() const { return m_textView; }
    CFindBar* findBar() const { return m_findBar; }
    // The file read last was UTF-16.
    bool WasUtf16() const { return m_wasUtf16; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's actions that the editor does, and when it can.
    void OfferActions();
    void LayoutView();
    void OnFindBarClosed();
    void DoFind(bool backward);
    // The replacement, when the file can hold it; nothing, with the reason shown, when not.
    std::optional<QString> Replacement();
    void RefreshComparison();
    void MarkDifferences();
    const LineBlock* BlockAtLine(std::size_t line) const;
    bool RevertBlockAt(std::size_t line);
    void ReplaceLines(const LineBlock& block);
    void OnContextMenu(const QPoint& position);

    DocumentSaving m_saving;
    QPlainTextEdit* m_textView = nullptr;
    CFindBar* m_findBar = nullptr;
    bool m_findBarOpen = false;
    bool m_shown = false;
    QRect m_viewRect;
    DocumentFile m_file;  // its bytes as last read or saved
    bool m_wasUtf16 = false;

    bool m_comparing = false;
    std::u16string m_original;                         // the original's text
    std::vector<std::u16string_view> m_originalLines;  // its lines as the view would hold them
    std::vector<LineBlock> m_blocks;
    bool m_blocksStale = false;
    QTimer* m_compareTimer = nullptr;
};

// Selects a line of a text view (counted from 1, as the view numbers its
// lines) and scrolls it into view; false when the text has no such line.
bool SelectViewLine(QPlainTextEdit* view, std::size_t number);

}  // namespace velquor
