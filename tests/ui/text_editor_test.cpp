// The text editor on its own, in a plain widget: what it shows of a file,
// undo, find, the comparison with an original, and what it hands to the
// window's saving.

#include "ui/text/text_editor.h"
#include "ui/editing/find_bar.h"

#include "editor_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QWidget>

using namespace velquor;
using velquor::test::SavingRecorder;

namespace {

// The tree path passed to every Open; the save test checks that the recorded write carries it back
// unchanged.
const std::string kTreePath = "C:\\Moo3\\GameDataSets\\notes.txt";

// Turns UTF-16 code units into big-endian bytes behind the FE FF byte-order mark, high byte first.
// For example, u"x" (0x0078) becomes FE FF 00 78, and U+0141 becomes 01 41.
std::string Utf16BigEndian(std::u16string_view text) {
    std::string bytes = "\xFE\xFF";
    for (char16_t c : text) {
        // Shifting right by eight takes the high byte, which goes first; this order is what makes
        // the output big-endian.
        bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}

}  // namespace

class TextEditorTest : public QObject {
    Q_OBJECT
private slots:
    void showsBothEncodingsAndSavesAnUneditedFileAsItWas();
    void anEditKeepsTheFilesLineEnds();
    void aCharacterTheCodePageLacksIsRefused();
    void clipboardCommandsActOnTheView();
    void undoneEditsLeaveNothingUnsaved();
    void findGoesBothWaysAndWrapsRound();
    void replaceAndReplaceAllAsOneStep();
    void linesThatDifferFromTheOriginalAreFoundAndReverted();
    void revertingEveryBlockGivesTheOriginalBytesBack();
};

// Each test builds its own window, SavingRecorder and editor, so no state carries from one test to
// the next. This one checks the view before and after Show and checks how the two encodings are
// read. It also checks that saving an untouched UTF-16 file writes exactly the bytes it was opened
// with.
void TextEditorTest::showsBothEncodingsAndSavesAnUneditedFileAsItWas() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    editor.Place(QRect(5, 35, 300, 200));
    window.show();

    const std::string utf16 = Utf16BigEndian(u"\u0141\u00f3d\u017a\r\nx");
    // The three values are the tree path, a second path and the file's raw bytes.
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", utf16}));
    // Opening fills the view but leaves it hidden until Show is called.
    QVERIFY(!editor.textView()->isVisible());
    editor.Show();
    QVERIFY(editor.textView()->isVisible());
    QCOMPARE(editor.textView()->geometry(), QRect(5, 35, 300, 200));
    QVERIFY(editor.WasUtf16());
    // The \r\n pair shows as a single \n in the view, while the Polish letters come through as
    // themselves.
    QCOMPARE(editor.textView()->toPlainText(), QString::fromStdU16String(u"\u0141\u00f3d\u017a\nx"));
    QVERIFY(editor.Save());
    // With no edits, the written bytes equal the opened ones: mark, letters and \r\n alike.
    QCOMPARE(saving.writes.back().bytes, utf16);

    // The byte E9 is read as one character. The view shows it as é, whose UTF-8 form is C3 A9.
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "caf\xE9\n"}));
    QVERIFY(!editor.WasUtf16());
    QCOMPARE(editor.textView()->toPlainText(), QString::fromUtf8("caf\xC3\xA9\n"));
    // Opening a second file starts clean; the earlier file leaves no unsaved state behind.
    QVERIFY(!editor.HasUnsavedEdits());
}

void TextEditorTest::anEditKeepsTheFilesLineEnds() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    window.show();
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "one\r\ntwo\r\n"}));
    editor.Show();
    // The cursor moves to the end so that the typed word lands after the last line break.
    editor.textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.textView(), QStringLiteral("three"));
    QVERIFY(editor.HasUnsavedEdits());
    QVERIFY(editor.Save());
    QCOMPARE(saving.writes.back().treePath, kTreePath);
    // The view holds \n only, yet the save writes \r\n again for the old lines. The new last line
    // gets no break, because none was typed.
    QCOMPARE(saving.writes.back().bytes, std::string("one\r\ntwo\r\nthree"));
    // A successful save clears the unsaved state.
    QVERIFY(!editor.HasUnsavedEdits());
}

void TextEditorTest::aCharacterTheCodePageLacksIsRefused() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    // The window is never shown here; editing and saving work on the hidden view as well.
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "8-bit\n"}));
    editor.textView()->selectAll();
    // U+0141 has no place in the 8-bit code page the file was read with.
    editor.textView()->insertPlainText(QString::fromStdU16String(u"\u0141"));
    QVERIFY(editor.HasUnsavedEdits());
    // Save fails and writes nothing. It reports through the recorder's refusals instead.
    QVERIFY(!editor.Save());
    QVERIFY(saving.writes.empty());
    QCOMPARE(saving.refusals.size(), 1);
    // The single refusal names the character that cannot be stored.
    QVERIFY(saving.refusals[0].contains(QString::fromStdU16String(u"\u0141")));
    // A refused save keeps the edit pending.
    QVERIFY(editor.HasUnsavedEdits());
    // Only DiscardEdits clears it.
    editor.DiscardEdits();
    QVERIFY(!editor.HasUnsavedEdits());
}

void TextEditorTest::clipboardCommandsActOnTheView() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "abc"}));
    editor.textView()->selectAll();
    editor.Copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
    editor.Cut();
    // Cut removes the selection and leaves its text on the clipboard.
    QCOMPARE(editor.textView()->toPlainText(), QString());
    editor.Paste();
    editor.Paste();
    // Each Paste inserts the clipboard at the cursor, so two pastes into the emptied view give
    // abcabc.
    QCOMPARE(editor.textView()->toPlainText(), QStringLiteral("abcabc"));
}

void TextEditorTest::undoneEditsLeaveNothingUnsaved() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "abc"}));
    editor.textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.textView(), QStringLiteral("de"));
    editor.textView()->selectAll();
    // The clipboard is set directly; the paste then replaces the whole selected "abcde" in one
    // step.
    QApplication::clipboard()->setText(QStringLiteral("x\ny"));
    editor.Paste();
    QVERIFY(editor.HasUnsavedEdits());
    editor.Undo();  // the paste
    QCOMPARE(editor.textView()->toPlainText(), QStringLiteral("abcde"));
    editor.Undo();  // the typing
    QCOMPARE(editor.textView()->toPlainText(), QStringLiteral("abc"));
    // Unsaved state follows the undo history: back at the opened text, nothing is unsaved.
    QVERIFY(!editor.HasUnsavedEdits());
    editor.Redo();
    // Redoing makes the text differ from the file again.
    QVERIFY(editor.HasUnsavedEdits());
}

void TextEditorTest::findGoesBothWaysAndWrapsRound() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    editor.Place(QRect(5, 35, 300, 200));
    window.show();
    // Search runs without case by default and finds Ship, ship and SHIP.
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "Ship one\r\nship two\r\nSHIP\r\n"}));
    editor.Show();
    editor.Find();
    QVERIFY(editor.findBar()->isVisible());
    // Showing the find bar shrinks the view, so the two do not overlap.
    QVERIFY(editor.textView()->geometry().bottom() < editor.findBar()->geometry().top());
    editor.findBar()->findField()->setText(QStringLiteral("ship"));
    // Returns the selection's start and end offsets in the view's text, where each line break
    // counts as one character.
    const auto selection = [&editor] {
        const QTextCursor cursor = editor.textView()->textCursor();
        return std::pair(cursor.selectionStart(), cursor.selectionEnd());
    };
    editor.FindNext();
    QCOMPARE(selection(), std::pair(0, 4));
    editor.FindNext();
    // "Ship one\n" is 9 characters long, so the second hit spans 9 to 13.
    QCOMPARE(selection(), std::pair(9, 13));
    editor.FindNext();
    // 9 more characters, for "ship two\n", put the third hit at 18 to 22.
    QCOMPARE(selection(), std::pair(18, 22));
    editor.FindNext();
    // Searching past the last hit wraps to the first. The status then mentions the top.
    QCOMPARE(selection(), std::pair(0, 4));
    QVERIFY(editor.findBar()->Status().contains(QStringLiteral("top")));
    editor.FindPrevious();
    // Searching backwards from offset 0 wraps to the last hit.
    QCOMPARE(selection(), std::pair(18, 22));
    // findChild returns the first QCheckBox under the bar; the next line confirms it is the one
    // for matching case.
    QTest::mouseClick(editor.findBar()->findChild<QCheckBox*>(), Qt::LeftButton);
    QVERIFY(editor.findBar()->MatchCase());
    editor.FindPrevious();
    // With case matched, only the lowercase "ship" at 9 to 13 fits when searching back from 18.
    QCOMPARE(selection(), std::pair(9, 13));
    editor.findBar()->findField()->setText(QStringLiteral("boat"));
    editor.FindNext();
    QVERIFY(editor.findBar()->Status().contains(QStringLiteral("not found")));
    // A failed search leaves the previous selection in place.
    QCOMPARE(selection(), std::pair(9, 13));
}

void TextEditorTest::replaceAndReplaceAllAsOneStep() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    editor.Place(QRect(5, 35, 300, 200));
    window.show();
    // The focus checks below need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "Ship one\r\nship two\r\nSHIP\r\n"}));
    editor.Show();
    // The window's Replace opens the bar at its find field, then at its replace field.
    QVERIFY(editor.Run("replace"));
    QLineEdit* replaceField = editor.findBar()->replaceField();
    QVERIFY(replaceField->isVisible());
    // Focus may only arrive after the event loop runs, so the check retries.
    QTRY_VERIFY(editor.findBar()->findField()->hasFocus());
    editor.findBar()->findField()->setText(QStringLiteral("ship"));
    QVERIFY(editor.Run("replace"));
    QTRY_VERIFY(replaceField->hasFocus());
    replaceField->setText(QStringLiteral("Boat"));
    const auto text = [&editor] { return editor.textView()->toPlainText(); };

    // Enter in the replace field: the first press finds, the next replaces the hit and finds on.
    QTest::keyClick(replaceField, Qt::Key_Return);
    // The first Enter only selects the first hit; the text does not change.
    QCOMPARE(text(), QStringLiteral("Ship one\nship two\nSHIP\n"));
    QTest::keyClick(replaceField, Qt::Key_Return);
    QCOMPARE(text(), QStringLiteral("Boat one\nship two\nSHIP\n"));
    // The second Enter replaced "Ship" and then went on to select the next hit.
    QCOMPARE(editor.textView()->textCursor().selectedText(), QStringLiteral("ship"));

    editor.ReplaceAll();
    QCOMPARE(text(), QStringLiteral("Boat one\nBoat two\nBoat\n"));
    // Only two matches remain, because the first one is already Boat.
    QCOMPARE(editor.findBar()->Status(), QStringLiteral("Replaced 2 times"));
    QVERIFY(editor.Save());
    // The replaced lines are saved with \r\n again.
    QCOMPARE(saving.writes.back().bytes, std::string("Boat one\r\nBoat two\r\nBoat\r\n"));
    // Replace all is one step to undo; the single Replace another.
    editor.Undo();
    QCOMPARE(text(), QStringLiteral("Boat one\nship two\nSHIP\n"));
    editor.Undo();
    // The second Undo takes back the single replacement made with Enter.
    QCOMPARE(text(), QStringLiteral("Ship one\nship two\nSHIP\n"));

    // A replacement the 8-bit file cannot hold changes nothing and says why;
    // a UTF-16 file takes it.
    replaceField->setText(QString::fromStdU16String(u"\u0141\u00f3d\u017a"));
    // The 8-bit file cannot hold Łódź, so Replace All leaves the text as it is.
    editor.ReplaceAll();
    QCOMPARE(text(), QStringLiteral("Ship one\nship two\nSHIP\n"));
    QVERIFY(editor.findBar()->Status().contains(QStringLiteral("cannot be stored")));
    editor.Replace();
    // The single Replace is refused in the same way.
    QCOMPARE(text(), QStringLiteral("Ship one\nship two\nSHIP\n"));
    // The find and replace fields keep their text across Open. Replace All therefore uses "ship"
    // and Łódź again, this time in a UTF-16 file.
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", Utf16BigEndian(u"ship\r\n")}));
    editor.ReplaceAll();
    QCOMPARE(text(), QString::fromStdU16String(u"\u0141\u00f3d\u017a\n"));

    // Nothing found: nothing changes, and the bar says so.
    editor.findBar()->findField()->setText(QStringLiteral("boat"));
    // The text is now only "Łódź\n", so "boat" matches nothing even without case.
    editor.ReplaceAll();
    QVERIFY(editor.findBar()->Status().contains(QStringLiteral("not found")));
}

void TextEditorTest::linesThatDifferFromTheOriginalAreFoundAndReverted() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    window.show();
    // The original has five lines: a, b, c, d and e.
    const std::string original = "a\r\nb\r\nc\r\nd\r\ne\r\n";
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "a\r\nB\r\nc\r\nnew\r\nd\r\n"}));
    editor.Show();
    // The original is given as raw bytes and compared line by line with the open text.
    QVERIFY(editor.SetOriginal(original));
    QVERIFY(editor.IsComparing());
    // b became B; new was added; e was removed at the end.
    const std::vector<LineBlock>& blocks = editor.Differences();
    QCOMPARE(blocks.size(), std::size_t(3));
    QCOMPARE(
        std::tuple(blocks[0].originalBegin, blocks[0].originalCount, blocks[0].changedBegin, blocks[0].changedCount),
        std::tuple(std::size_t(1), std::size_t(1), std::size_t(1), std::size_t(1)));
    // The view marks each differing block with one extra selection.
    QCOMPARE(editor.textView()->extraSelections().size(), 3);
    // The bar reports the number of blocks.
    QCOMPARE(editor.findBar()->Status(), QStringLiteral("3 blocks of lines differ from the original."));

    // The cursor's block goes back, as one step.
    editor.textView()->setTextCursor(QTextCursor(editor.textView()->document()->findBlockByNumber(3)));
    QVERIFY(editor.RevertBlock());
    QCOMPARE(editor.textView()->toPlainText(), QStringLiteral("a\nB\nc\nd\n"));
    // The removed line is marked on the line after it: the last one here.
    editor.textView()->setTextCursor(QTextCursor(editor.textView()->document()->findBlockByNumber(4)));
    QVERIFY(editor.RevertBlock());
    // Reverting that block puts e back.
    QCOMPARE(editor.textView()->toPlainText(), QStringLiteral("a\nB\nc\nd\ne\n"));
    editor.textView()->setTextCursor(QTextCursor(editor.textView()->document()->findBlockByNumber(0)));
    QVERIFY(!editor.RevertBlock());  // no difference there
    // One Undo takes back only the last revert.
    editor.Undo();
    QCOMPARE(editor.textView()->toPlainText(), QStringLiteral("a\nB\nc\nd\n"));
    // The blocks are worked out anew after the undo: B and the removed e remain.
    QCOMPARE(editor.Differences().size(), std::size_t(2));

    // Opening another file ends the comparison.
    QVERIFY(editor.Open({kTreePath, "/local/other.txt", "x"}));
    // A new Open drops both the comparison and its highlights.
    QVERIFY(!editor.IsComparing());
    QVERIFY(editor.textView()->extraSelections().isEmpty());
}

void TextEditorTest::revertingEveryBlockGivesTheOriginalBytesBack() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    window.show();
    // In the original, every line, the last included, ends in \r\n.
    const std::string original = Utf16BigEndian(u"one\r\ntwo\r\nthree\r\n\u0141\r\n");
    // The open text adds "zero", changes "two"/"three" to "2", and ends "Ł" without a line break.
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", Utf16BigEndian(u"zero\r\none\r\n2\r\n\u0141")}));
    editor.Show();
    QVERIFY(editor.SetOriginal(original));
    // Each pass reverts the first remaining block. The guard stops the loop after ten passes if
    // the list does not shrink.
    for (int guard = 0; guard < 10 && !editor.Differences().empty(); ++guard) {
        const LineBlock block = editor.Differences().front();
        const int line =
            int(std::min<std::size_t>(block.changedBegin, editor.textView()->document()->blockCount() - 1));
        editor.textView()->setTextCursor(QTextCursor(editor.textView()->document()->findBlockByNumber(line)));
        QVERIFY(editor.RevertBlock());
    }
    QVERIFY(editor.Differences().empty());
    // With no blocks left, the bar says that the text matches the original.
    QCOMPARE(editor.findBar()->Status(), QStringLiteral("The text is as in the original."));
    QVERIFY(editor.Save());
    // The save equals the original byte for byte, with the mark and the final \r\n restored.
    QCOMPARE(saving.writes.back().bytes, original);

    // Revert all, from anything, is one step too.
    editor.textView()->setPlainText(QStringLiteral("gone"));
    // RevertAll brings back the whole original.
    editor.RevertAll();
    QVERIFY(editor.Differences().empty());
    // A single Undo returns to "gone", so RevertAll counts as one step.
    editor.Undo();
    QCOMPARE(editor.textView()->toPlainText(), QStringLiteral("gone"));
}

QTEST_MAIN(TextEditorTest)
#include "text_editor_test.moc"
