// The text editor on its own, in a plain widget: what it shows of a file and
// what it hands to the window's saving.

#include "text/text_editor.h"

#include "editor_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

using namespace velquor;
using velquor::test::SavingRecorder;

namespace {

// The path saving records for each write.
const std::string kTreePath = "C:\\Moo3\\GameDataSets\\notes.txt";

// Writes the FE FF mark, then each unit high byte first; units are copied as they are, so
// surrogate pairs pass through unchanged.
std::string Utf16BigEndian(std::u16string_view text) {
    std::string bytes = "\xFE\xFF";
    for (char16_t c : text) {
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
};

void TextEditorTest::showsBothEncodingsAndSavesAnUneditedFileAsItWas() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    editor.Place(QRect(5, 35, 300, 200));
    window.show();

    // The text view shows only '\n' where the file has CR LF, yet an unedited Save writes back the
    // original bytes exactly.
    const std::string utf16 = Utf16BigEndian(u"\u0141\u00f3d\u017a\r\nx");
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", utf16}));
    QVERIFY(!editor.textView()->isVisible());
    editor.Show();
    QVERIFY(editor.textView()->isVisible());
    QCOMPARE(editor.textView()->geometry(), QRect(5, 35, 300, 200));
    QVERIFY(editor.WasUtf16());
    QCOMPARE(editor.textView()->toPlainText(), QString::fromStdU16String(u"\u0141\u00f3d\u017a\nx"));
    QVERIFY(editor.Save());
    QCOMPARE(saving.writes.back().bytes, utf16);

    // Reopening the same editor replaces its content; the 8-bit byte 0xE9 shows as é, compared
    // here through its UTF-8 form, and no edits count as unsaved.
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "caf\xE9\n"}));
    QVERIFY(!editor.WasUtf16());
    QCOMPARE(editor.textView()->toPlainText(), QString::fromUtf8("caf\xC3\xA9\n"));
    QVERIFY(!editor.HasUnsavedEdits());
}

void TextEditorTest::anEditKeepsTheFilesLineEnds() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    window.show();
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "one\r\ntwo\r\n"}));
    editor.Show();
    editor.textView()->moveCursor(QTextCursor::End);
    // Typed after the final CR LF; the save keeps CR LF and adds no line end after "three".
    QTest::keyClicks(editor.textView(), QStringLiteral("three"));
    QVERIFY(editor.HasUnsavedEdits());
    QVERIFY(editor.Save());
    QCOMPARE(saving.writes.back().treePath, kTreePath);
    QCOMPARE(saving.writes.back().bytes, std::string("one\r\ntwo\r\nthree"));
    QVERIFY(!editor.HasUnsavedEdits());
}

void TextEditorTest::aCharacterTheCodePageLacksIsRefused() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    // Editing works without Show. Replacing everything with U+0141, which an 8-bit file cannot
    // hold, makes Save refuse with a message naming the character, and the edits stay unsaved
    // until DiscardEdits.
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "8-bit\n"}));
    editor.textView()->selectAll();
    editor.textView()->insertPlainText(QString::fromStdU16String(u"\u0141"));
    QVERIFY(editor.HasUnsavedEdits());
    QVERIFY(!editor.Save());
    QVERIFY(saving.writes.empty());
    QCOMPARE(saving.refusals.size(), 1);
    QVERIFY(saving.refusals[0].contains(QString::fromStdU16String(u"\u0141")));
    QVERIFY(editor.HasUnsavedEdits());
    editor.DiscardEdits();
    QVERIFY(!editor.HasUnsavedEdits());
}

// Copy, Cut and Paste go through the system clipboard: Cut empties the view, and each Paste
// inserts "abc" at the cursor.
void TextEditorTest::clipboardCommandsActOnTheView() {
    QWidget window;
    SavingRecorder saving;
    CTextEditor editor(&window, saving.Saving());
    QVERIFY(editor.Open({kTreePath, "/local/notes.txt", "abc"}));
    editor.textView()->selectAll();
    editor.Copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
    editor.Cut();
    QCOMPARE(editor.textView()->toPlainText(), QString());
    editor.Paste();
    editor.Paste();
    QCOMPARE(editor.textView()->toPlainText(), QStringLiteral("abcabc"));
}

QTEST_MAIN(TextEditorTest)
#include "text_editor_test.moc"
