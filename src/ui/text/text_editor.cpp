/*
 * Shows a text file in a QPlainTextEdit, decoded from the file's bytes with a note of whether it
 * was UTF-16, and saves either those bytes unchanged or the edited text encoded against a fresh
 * decode of them. Find and replace run a CTextMatcher over the document's raw text, whose
 * positions are the QTextCursor positions. While an original is set, each edit marks the blocks
 * stale and restarts a single-shot timer. When the timer fires, RefreshComparison diffs the view's
 * lines against the original's and paints them as extra selections. Differences refreshes stale
 * blocks first, so the context menu, the tooltip and block reverts call it before BlockAtLine;
 * each revert is one edit block followed by a new comparison.
 */
#include "ui/text/text_editor.h"

#include "core/text/edited_text.h"
#include "core/text/text_codec.h"
#include "core/text/text_match.h"
#include "ui/editing/find_bar.h"
#include "ui/platform/qt_code_page.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <climits>

namespace velquor {
namespace {

// The comparison is made again once typing pauses.
constexpr int kCompareDelayMs = 200;
// The most lines of the original a tooltip lists; any beyond it are only counted.
constexpr std::size_t kTooltipLines = 12;

// Line backgrounds: changed lines stand where the original had other lines, added lines have none
// there, and the removed colour marks the line that follows lines only the original has.
const QColor kChangedColour(255, 236, 150);
const QColor kAddedColour(196, 236, 196);
const QColor kRemovedColour(246, 200, 200);
constexpr int kContextLines = 2;  // shown above a selected line

// The view's text with '\n' between its lines, every other character as it is.
std::u16string EditedText(const QPlainTextEdit& view) {
    // toRawText keeps QChar::ParagraphSeparator between blocks, so turning each one into '\n'
    // gives the line ends that EncodeEditedText receives.
    QString text = view.document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator) c = u'\n';
    return text.toStdU16String();
}

// The view has a line after a final line end, and one line for an empty text.
std::vector<std::u16string_view> ViewLines(std::u16string_view text) {
    // For example, "a\nb\n" splits into a and b with endsWithLineEnd set, so an empty third line
    // is added to match the view's three blocks; an empty text gets one empty line.
    TextLines lines = SplitLines(text);
    if (lines.endsWithLineEnd || lines.lines.empty()) lines.lines.emplace_back();
    return std::move(lines.lines);
}

// Joins count lines from begin with '\n' between them and no line end after the last; a count of 0
// gives an empty string. The caller keeps begin + count within lines.
QString JoinLines(const std::vector<std::u16string_view>& lines, std::size_t begin, std::size_t count) {
    QString text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += QLatin1Char('\n');
        const std::u16string_view line = lines[begin + i];
        text += QString::fromUtf16(line.data(), qsizetype(line.size()));
    }
    return text;
}

}  // namespace

// The document's modified, undo and redo signals all call NotifyStateChanged, so the window's
// save, undo and redo actions follow the text.
CTextEditor::CTextEditor(QWidget* window, DocumentSaving saving) : QObject(window), m_saving(std::move(saving)) {
    m_textView = new QPlainTextEdit(window);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_textView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport receives the tooltip events, so the filter sits there and not on the view.
    m_textView->viewport()->installEventFilter(this);
    m_textView->hide();
    for (auto changed :
         {&QTextDocument::modificationChanged, &QTextDocument::undoAvailable, &QTextDocument::redoAvailable})
        connect(m_textView->document(), changed, this, [this] { NotifyStateChanged(); });
    connect(m_textView, &QWidget::customContextMenuRequested, this, &CTextEditor::OnContextMenu);

    m_findBar = new CFindBar(window);
    m_findBar->SetFilterShown(false);
    m_findBar->SetReplaceShown(true);
    connect(m_findBar, &CFindBar::findNext, this, &CTextEditor::FindNext);
    connect(m_findBar, &CFindBar::findPrevious, this, &CTextEditor::FindPrevious);
    connect(m_findBar, &CFindBar::replace, this, &CTextEditor::Replace);
    connect(m_findBar, &CFindBar::replaceAll, this, &CTextEditor::ReplaceAll);
    connect(m_findBar, &CFindBar::closed, this, &CTextEditor::OnFindBarClosed);

    // While comparing, each edit restarts this 200 ms single-shot, so a burst of typing costs one
    // diff after it pauses; callers that need the blocks sooner go through Differences.
    m_compareTimer = new QTimer(this);
    m_compareTimer->setSingleShot(true);
    m_compareTimer->setInterval(kCompareDelayMs);
    connect(m_compareTimer, &QTimer::timeout, this, &CTextEditor::RefreshComparison);
    connect(m_textView->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_comparing) return;
        m_blocksStale = true;
        m_compareTimer->start();
    });
    OfferActions();
}

// Each action gets a callback, and undo, redo and the two reverts also get a test for being
// enabled; the reverts are enabled only while comparing.
void CTextEditor::OfferActions() {
    QTextDocument* document = m_textView->document();
    const auto comparing = [this] { return m_comparing; };
    Offer("save", {[this] { Save(); }});
    Offer("cut", {[this] { Cut(); }});
    Offer("copy", {[this] { Copy(); }});
    Offer("paste", {[this] { Paste(); }});
    Offer("undo", {[this] { Undo(); }, [document] { return document->isUndoAvailable(); }});
    Offer("redo", {[this] { Redo(); }, [document] { return document->isRedoAvailable(); }});
    Offer("find", {[this] { Find(); }});
    Offer("findNext", {[this] { FindNext(); }});
    Offer("findPrevious", {[this] { FindPrevious(); }});
    // Replace opens the find bar like Find, then moves focus to the replace field, but only while
    // the editor is shown.
    Offer("replace", {[this] {
              Find();
              if (m_shown) m_findBar->FocusReplace();
          }});
    Offer("revertSelection", {[this] { RevertBlock(); }, comparing, {}, tr("Revert Block to Original")});
    Offer("revertAll", {[this] { RevertAll(); }, comparing, {}, tr("Revert All to Original")});
}

bool CTextEditor::Open(DocumentFile file) {
    // A previous comparison is dropped first, so its marks and blocks never apply to the new text.
    ClearOriginal();
    m_file = std::move(file);
    const TextContent content = DecodeText(m_file.bytes);
    m_wasUtf16 = content.WasUtf16();
    // UTF-16 files take the decoded units; other files are read through the code page from the raw
    // bytes.
    m_textView->setPlainText(m_wasUtf16 ? QString::fromStdU16String(content.units) : FromCodePage(content.bytes));
    // Loading the text through setPlainText must not count as an edit, so the flag is cleared
    // afterwards.
    m_textView->document()->setModified(false);
    return true;
}

void CTextEditor::Show() {
    m_shown = true;
    m_textView->show();
    // The find bar comes back only if it was open when the editor was hidden.
    if (m_findBarOpen) m_findBar->show();
}

void CTextEditor::Hide() {
    m_shown = false;
    m_textView->hide();
    m_findBar->hide();
}

bool CTextEditor::HasUnsavedEdits() const { return m_textView->document()->isModified(); }

// Only the modified flag is cleared; the edited text stays in the view.
void CTextEditor::DiscardEdits() { m_textView->document()->setModified(false); }

bool CTextEditor::Save() { return SaveText(); }

void CTextEditor::Cut() { m_textView->cut(); }

void CTextEditor::Copy() { m_textView->copy(); }

void CTextEditor::Paste() { m_textView->paste(); }

void CTextEditor::Undo() { m_textView->undo(); }

void CTextEditor::Redo() { m_textView->redo(); }

void CTextEditor::Place(const QRect& view) {
    m_viewRect = view;
    LayoutView();
}

void CTextEditor::LayoutView() {
    // While open, the find bar takes the bottom of m_viewRect through PlaceAtBottom, and the view
    // gets the rest.
    m_textView->setGeometry(m_findBarOpen ? m_findBar->PlaceAtBottom(m_viewRect) : m_viewRect);
}

bool CTextEditor::SaveText() {
    QTextDocument* document = m_textView->document();
    std::string bytes;
    // An unedited text writes back the bytes as read, untouched by any re-encoding.
    if (!document->isModified()) {
        bytes = m_file.bytes;
    } else {
        char16_t unfit = 0;
        // The edited text is encoded against a fresh decode of the file's bytes; unfit receives
        // the first character the 8-bit code page cannot hold.
        if (!EncodeEditedText(EditedText(*m_textView), DecodeText(m_file.bytes), bytes, &unfit)) {
            m_saving.refuse(
                m_file.treePath,
                QStringLiteral("the character %1 cannot be stored in this 8-bit text file").arg(QString(QChar(unfit))));
            return false;
        }
    }
    // The bytes and the modified flag are adopted only after the write succeeds, so a failed write
    // leaves the text marked unsaved with the old bytes kept.
    if (!m_saving.write({m_file.treePath, bytes, m_file.bytes, document->isModified()})) return false;
    m_file.bytes = std::move(bytes);
    document->setModified(false);
    return true;
}

// ---- Find

void CTextEditor::Find() {
    m_findBarOpen = true;
    LayoutView();
    // Find opens the bar even while hidden, but gives it focus only when shown.
    if (m_shown) m_findBar->FocusFind();
}

void CTextEditor::FindNext() { DoFind(false); }

void CTextEditor::FindPrevious() { DoFind(true); }

void CTextEditor::OnFindBarClosed() {
    m_findBarOpen = false;
    LayoutView();
    m_textView->setFocus();
}

void CTextEditor::DoFind(bool backward) {
    // With no text to find, the bar is opened and focused and nothing is searched.
    if (!m_findBarOpen) Find();
    const QString needle = m_findBar->FindText();
    if (needle.isEmpty()) {
        if (m_shown) m_findBar->FocusFind();
        return;
    }
    const CTextMatcher matcher(needle.toStdU16String(), m_findBar->MatchCase());
    // Positions in the raw text are the document's: one separator between lines.
    const std::u16string text = m_textView->document()->toRawText().toStdU16String();
    QTextCursor cursor = m_textView->textCursor();
    // Forward searches start at the selection's end and backward ones at its start, so the hit now
    // selected is not found again.
    std::size_t hit = backward ? matcher.FindBefore(text, std::size_t(cursor.selectionStart()))
                               : matcher.Find(text, std::size_t(cursor.selectionEnd()));
    QString status;
    if (hit == CTextMatcher::kNoHit) {
        // On a miss the search wraps to the other end once; the status says so, and a second miss
        // means no hit at all.
        hit = backward ? matcher.FindBefore(text, text.size()) : matcher.Find(text, 0);
        status = backward ? tr("Continued from the bottom") : tr("Continued from the top");
    }
    if (hit == CTextMatcher::kNoHit) {
        m_findBar->SetStatus(tr("\"%1\" was not found").arg(needle));
        return;
    }
    // Anchor at the hit, then extend: a hit at 10 with length 3 selects positions 10 to 13.
    cursor.setPosition(int(hit));
    cursor.setPosition(int(hit + matcher.Length()), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(cursor);
    m_textView->ensureCursorVisible();
    m_findBar->SetStatus(status);
}

std::optional<QString> CTextEditor::Replacement() {
    const QString replacement = m_findBar->ReplaceText();
    std::string bytes;
    char16_t unfit = 0;
    // UTF-16 files take any replacement; for 8-bit files the replacement is test-encoded into
    // bytes that are then thrown away.
    if (m_wasUtf16 || EncodeCodePage(replacement.toStdU16String(), bytes, &unfit)) return replacement;
    m_findBar->SetStatus(tr("Nothing was replaced. %1").arg(CodePageRefusal(unfit)));
    return std::nullopt;
}

void CTextEditor::Replace() {
    const QString needle = m_findBar->FindText();
    if (needle.isEmpty()) return DoFind(false);
    const std::optional<QString> replacement = Replacement();
    if (!replacement) return;
    const CTextMatcher matcher(needle.toStdU16String(), m_findBar->MatchCase());
    QTextCursor cursor = m_textView->textCursor();
    const std::u16string selected = cursor.selectedText().toStdU16String();
    // The selection is replaced only when it is exactly one hit, with the same length and matched
    // at its start, so text the user selected elsewhere is never overwritten. The next hit is
    // found either way.
    if (cursor.hasSelection() && selected.size() == matcher.Length() && matcher.Find(selected, 0) == 0) {
        cursor.insertText(*replacement);
        m_textView->setTextCursor(cursor);
    }
    DoFind(false);
}

void CTextEditor::ReplaceAll() {
    const QString needle = m_findBar->FindText();
    if (needle.isEmpty()) return DoFind(false);
    const std::optional<QString> replacement = Replacement();
    if (!replacement) return;
    const CTextMatcher matcher(needle.toStdU16String(), m_findBar->MatchCase());
    const std::u16string text = m_textView->document()->toRawText().toStdU16String();
    std::vector<std::size_t> hits;
    // Each search resumes after the previous hit's end, so hits never overlap: "aa" in "aaa" is
    // one hit, at 0.
    for (std::size_t at = matcher.Find(text, 0); at != CTextMatcher::kNoHit;
         at = matcher.Find(text, at + matcher.Length()))
        hits.push_back(at);
    if (hits.empty()) {
        m_findBar->SetStatus(tr("\"%1\" was not found").arg(needle));
        return;
    }
    // From the last hit back, so the places of the others stay as found.
    QTextCursor cursor(m_textView->document());
    // One edit block makes the whole replacement a single undo step.
    cursor.beginEditBlock();
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
        cursor.setPosition(int(*hit));
        cursor.setPosition(int(*hit + matcher.Length()), QTextCursor::KeepAnchor);
        cursor.insertText(*replacement);
    }
    cursor.endEditBlock();
    m_findBar->SetStatus(hits.size() == 1 ? tr("Replaced 1 time") : tr("Replaced %1 times").arg(hits.size()));
}

// ---- The comparison with the original

bool CTextEditor::SetOriginal(std::string originalBytes) {
    // m_originalLines are views into m_original, so the text must stay in place for as long as the
    // lines are used.
    ClearOriginal();
    const TextContent content = DecodeText(std::move(originalBytes));
    m_original = TextUnits(content);
    m_originalLines = ViewLines(m_original);
    m_comparing = true;
    // The find bar is opened because its status line reports the comparison.
    m_findBarOpen = true;
    if (m_shown) m_findBar->show();
    LayoutView();
    RefreshComparison();
    NotifyStateChanged();
    return true;
}

void CTextEditor::ClearOriginal() {
    // Does nothing when not comparing. Stopping the timer keeps a pending diff from running after
    // the original is gone.
    if (!m_comparing) return;
    m_comparing = false;
    m_compareTimer->stop();
    m_blocks.clear();
    m_originalLines.clear();
    m_original.clear();
    m_textView->setExtraSelections({});
    m_findBar->SetStatus({});
    NotifyStateChanged();
}

const std::vector<LineBlock>& CTextEditor::Differences() {
    if (m_comparing && m_blocksStale) RefreshComparison();
    return m_blocks;
}

void CTextEditor::RefreshComparison() {
    if (!m_comparing) return;
    // The diff is about to be current, so a pending timer would only redo it.
    m_compareTimer->stop();
    std::vector<std::u16string> texts;
    texts.reserve(std::size_t(m_textView->document()->blockCount()));
    for (QTextBlock block = m_textView->document()->begin(); block.isValid(); block = block.next())
        texts.push_back(block.text().toStdU16String());
    const std::vector<std::u16string_view> lines(texts.begin(), texts.end());
    m_blocks = DiffLines(m_originalLines, lines);
    m_blocksStale = false;
    MarkDifferences();
    m_findBar->SetStatus(m_blocks.empty() ? tr("The text is as in the original.")
                         : m_blocks.size() == 1
                             ? tr("1 block of lines differs from the original.")
                             : tr("%1 blocks of lines differ from the original.").arg(m_blocks.size()));
}

void CTextEditor::MarkDifferences() {
    QList<QTextEdit::ExtraSelection> marks;
    QTextDocument* document = m_textView->document();
    // Each mark is one full-width extra selection on a whole line, so it colours the line even
    // where the line is empty.
    const auto mark = [&](std::size_t line, const QColor& colour) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document->findBlockByNumber(int(line)));
        selection.format.setBackground(colour);
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << selection;
    };
    // A QTextDocument always has at least one block, so lineCount - 1 cannot wrap around.
    const std::size_t lineCount = std::size_t(document->blockCount());
    for (const LineBlock& block : m_blocks) {
        if (block.changedCount == 0) {
            // Lines only the original has: the line after them carries the mark.
            mark(std::min(block.changedBegin, lineCount - 1), kRemovedColour);
            continue;
        }
        for (std::size_t i = 0; i < block.changedCount; ++i)
            mark(block.changedBegin + i, block.originalCount > 0 ? kChangedColour : kAddedColour);
    }
    m_textView->setExtraSelections(marks);
}

// Lines are looked up linearly. A removal block answers for the same clamped line that
// MarkDifferences marks, so the tooltip and revert act on the marked line.
const LineBlock* CTextEditor::BlockAtLine(std::size_t line) const {
    const std::size_t lineCount = std::size_t(m_textView->document()->blockCount());
    for (const LineBlock& block : m_blocks) {
        if (block.changedCount > 0 && line >= block.changedBegin && line < block.changedBegin + block.changedCount)
            return &block;
        if (block.changedCount == 0 && line == std::min(block.changedBegin, lineCount - 1)) return &block;
    }
    return nullptr;
}

bool CTextEditor::RevertBlock() { return RevertBlockAt(std::size_t(m_textView->textCursor().blockNumber())); }

bool CTextEditor::RevertBlockAt(std::size_t line) {
    if (!m_comparing) return false;
    // Brings stale blocks up to date before the lookup.
    Differences();
    const LineBlock* block = BlockAtLine(line);
    if (!block) return false;
    ReplaceLines(*block);
    // The edit has restarted the timer; refreshing now shows the result at once and stops the
    // timer.
    RefreshComparison();
    return true;
}

void CTextEditor::RevertAll() {
    if (!m_comparing) return;
    QTextCursor cursor(m_textView->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    // Because m_originalLines ends with an empty line when the original ends with a line end,
    // "a\nb\n" gives lines a, b and "" and joins back to "a\nb\n".
    cursor.insertText(JoinLines(m_originalLines, 0, m_originalLines.size()));
    cursor.endEditBlock();
    RefreshComparison();
}

void CTextEditor::ReplaceLines(const LineBlock& block) {
    QTextDocument* document = m_textView->document();
    const int lineCount = document->blockCount();
    const QString original = JoinLines(m_originalLines, block.originalBegin, block.originalCount);
    const int first = int(block.changedBegin), count = int(block.changedCount);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (count > 0) {
        int start = document->findBlockByNumber(first).position();
        const QTextBlock last = document->findBlockByNumber(first + count - 1);
        // A block's length counts its separator, so subtracting 1 ends before the line end.
        int end = last.position() + last.length() - 1;  // before its line end
        if (block.originalCount == 0) {
            // The lines go with one line end: the one after them, else the one before.
            if (first + count < lineCount) end = document->findBlockByNumber(first + count).position();
            else if (first > 0) --start;
        }
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.insertText(original);
    } else if (first < lineCount) {
        cursor.setPosition(document->findBlockByNumber(first).position());
        cursor.insertText(original + QLatin1Char('\n'));
    } else {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QLatin1Char('\n') + original);
    }
    cursor.endEditBlock();
}

void CTextEditor::OnContextMenu(const QPoint& position) {
    // This runs before the window's actions are added, so their enabled state is current in the
    // menu.
    NotifyStateChanged();  // the window's actions ask again
    QMenu* menu = m_textView->createStandardContextMenu(position);
    menu->addSeparator();
    if (QAction* find = WindowAction("find")) menu->addAction(find);
    if (m_comparing) {
        menu->addSeparator();
        // The block under the pointer is the one meant; the selection stays for the other commands.
        const std::size_t line = std::size_t(m_textView->cursorForPosition(position).blockNumber());
        // A separate action bound to the line under the pointer; it borrows the window action's
        // text and shortcut but not its target line.
        QAction* revert = menu->addAction(Action("revertSelection")->text, this, [this, line] { RevertBlockAt(line); });
        if (QAction* byKey = WindowAction("revertSelection")) revert->setShortcut(byKey->shortcut());
        Differences();
        revert->setEnabled(BlockAtLine(line) != nullptr);
        if (QAction* all = WindowAction("revertAll")) menu->addAction(all);
    }
    menu->exec(m_textView->viewport()->mapToGlobal(position));
    delete menu;
}

// The original's lines of a differing block show as the tooltip of its lines.
bool CTextEditor::eventFilter(QObject* watched, QEvent* event) {
    // Only viewport tooltips while comparing are handled here; every other event goes to the base
    // filter.
    if (watched == m_textView->viewport() && event->type() == QEvent::ToolTip && m_comparing) {
        auto* help = static_cast<QHelpEvent*>(event);
        Differences();
        const LineBlock* block = BlockAtLine(std::size_t(m_textView->cursorForPosition(help->pos()).blockNumber()));
        if (!block) {
            QToolTip::hideText();
            // Consuming the event without a block keeps the default tooltip from showing.
            return true;
        }
        QString tip;
        if (block->originalCount == 0) {
            tip = tr("Not in the original");
        } else {
            // With 15 lines in the original, 12 are shown and the note says "(3 more lines)".
            const std::size_t shown = std::min(block->originalCount, kTooltipLines);
            // changedBegin can equal the line count only for a removal past the end, which is
            // marked on the last line, so the original's lines lie below that line.
            const bool below = block->changedBegin >= std::size_t(m_textView->document()->blockCount());
            const QString head = block->changedCount > 0 ? tr("Original:\n")
                                 : below                 ? tr("Only in the original, below this line:\n")
                                                         : tr("Only in the original, above this line:\n");
            tip = head + JoinLines(m_originalLines, block->originalBegin, shown);
            if (shown < block->originalCount) tip += tr("\n(%1 more lines)").arg(block->originalCount - shown);
        }
        QToolTip::showText(help->globalPos(), tip, m_textView->viewport());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CTextEditor::SelectLine(std::size_t number) { return SelectViewLine(m_textView, number); }

bool SelectViewLine(QPlainTextEdit* view, std::size_t number) {
    if (number == 0 || number > std::size_t(INT_MAX)) return false;
    const QTextBlock block = view->document()->findBlockByNumber(int(number - 1));
    if (!block.isValid()) return false;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    // Near the top, with a few lines of context above it (the lower part of
    // the view is where other windows tend to cover it).
    view->verticalScrollBar()->setValue(std::max(0, block.firstLineNumber() - kContextLines));
    view->ensureCursorVisible();
    view->setFocus();
    return true;
}

}  // namespace velquor
