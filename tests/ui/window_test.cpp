// What the window tells and offers around the document: its title with the
// unsaved-edits marker, the status line, the split between the tree and the
// document, a table document as text, and files no viewer shows, in hex.

#include "ui/app/browser_dlg.h"
#include "ui/app/split_handle.h"
#include "ui/app/view_mode.h"
#include "ui/browser/data_tree_model.h"
#include "ui/editing/document_editor.h"
#include "ui/image/picture_bar.h"
#include "ui/image/picture_pane.h"
#include "ui/tables/grid_ctrl.h"

#include "bmp_writer.h"
#include "document_window.h"
#include "gui_test_support.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

using namespace velquor;
using namespace velquor::test;

// Each private slot is run by QTest as its own test case, and each builds its own FakeInstall and
// Window, so a slot depends only on what the window keeps between two Window objects within that
// slot.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void titleNamesTheFileAndMarksUnsavedEdits();
    void aFileChangedOnDiskIsReadAgain();
    void statusLineTellsWhereAndHow();
    void tableDocumentAsText();
    void filesNoViewerShowsAreShownInHex();
    void theSplitIsDraggedAndRemembered();
    void aMaximizedWindowGetsItsSplitBack();
    void aPictureIsDescribedAndItsViewChosen();
    void aLongStatusNoteIsCutNotHidden();
};

void WindowTest::titleNamesTheFileAndMarksUnsavedEdits() {
    FakeInstall install;
    install.writeFile(QStringLiteral("notes.txt"), "plain\r\n");
    Window window;
    // The installation loaded, always.
    const QString folder =
        QStringLiteral(" (%1)").arg(Shown(QDir::cleanPath(install.dataFolder() + QStringLiteral("/.."))));
    // With nothing selected the title is the program name followed by the cleaned parent of the
    // data folder in parentheses, as passed through Shown.
    QCOMPARE(window.dialog.windowTitle(), QStringLiteral("Velquor") + folder);
    QVERIFY(window.Select({"notes.txt"}));
    // The "[*]" is Qt's placeholder for the modified marker, drawn only while isWindowModified is
    // true.
    QCOMPARE(window.dialog.windowTitle(), QStringLiteral("Velquor - notes.txt[*]") + folder);
    QVERIFY(!window.dialog.isWindowModified());
    // One character typed at the start of the text view marks the window modified; the saved bytes
    // checked below are that character before "plain\r\n", so the CR LF ending survives the save.
    QTest::keyClicks(window.dialog.textView(), QStringLiteral("x"));
    QVERIFY(window.dialog.isWindowModified());
    // Ctrl+S saves.
    window.dialog.activateWindow();
    // The Ctrl+S shortcut reaches the dialog only once it is the active window, hence the wait
    // before the key press.
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    QTest::keyClick(window.dialog.textView(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window.dialog.isWindowModified());
    QCOMPARE(ReadFileBytes(install.nativeFile("notes.txt")), std::string("xplain\r\n"));
    QVERIFY(window.Select({}));
    QCOMPARE(window.dialog.windowTitle(), QStringLiteral("Velquor") + folder);
}

// Another program changes the file shown: F5, or the window activated again,
// reads an unedited document again (on the table shown); an edited one only
// when the user says so, once per change.
void WindowTest::aFileChangedOnDiskIsReadAgain() {
    // Two tables, A and B; cell (1, 1) of table B reads the number after "y\t", so each replace
    // below moves the expected value from 2 to 3, 4, 5 and 6.
    const QByteArray tables =
        "TableStart\tA\r\nColumnHeadingsStart\tV\r\nx\t1\r\nTableEnd\r\n"
        "TableStart\tB\r\nColumnHeadingsStart\tV\r\ny\t2\r\nTableEnd\r\n";
    FakeInstall install;
    install.writeFile(QStringLiteral("ships.txt"), tables);
    // Collects messages shown during the test; the last check expects none.
    MessageRecorder messages;
    Window window;
    QVERIFY(window.Select({"ships.txt"}));
    window.ChooseTable(QStringLiteral("B"));
    window.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    // The look at the disk that coming back to the window queues is over
    // before the file changes: what follows is F5's doing alone.
    QCoreApplication::processEvents();

    // A copy that each replace edits in place, so every later write builds on the change before
    // it.
    QByteArray changed = tables;
    install.writeFile(QStringLiteral("ships.txt"), changed.replace("y\t2", "y\t3"));
    QTest::keyClick(window.dialog.tree(), Qt::Key_F5);
    // After the reread, table B stays chosen rather than falling back to the first table.
    QCOMPARE(window.dialog.tableCombo()->currentText(), QStringLiteral("B"));
    QCOMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("3"));
    QVERIFY(window.dialog.statusText().startsWith(QStringLiteral("Read again")));

    // Back from another window.
    QWidget other;
    other.show();
    other.activateWindow();
    // Another widget must be active first so that activating the dialog again counts as coming
    // back to it; QTRY_COMPARE then waits for the queued look at the disk.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    install.writeFile(QStringLiteral("ships.txt"), changed.replace("y\t3", "y\t4"));
    window.dialog.activateWindow();
    QTRY_COMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("4"));

    // Edited: asked; "Keep mine" keeps the edit and is not asked again for the same change.
    QVERIFY(window.dialog.shownGrid()->SetCellText(1, 1, QStringLiteral("mine")));
    install.writeFile(QStringLiteral("ships.txt"), changed.replace("y\t4", "y\t5"));
    {
        // Every question is answered with keep; two F5 presses give only one question because the
        // file did not change between them.
        ToDoAnswer keep(false);
        QTest::keyClick(window.dialog.tree(), Qt::Key_F5);
        QTest::keyClick(window.dialog.tree(), Qt::Key_F5);
        QCOMPARE(keep.questions.size(), 1);
        QVERIFY(keep.questions[0].contains(Shown(install.dataFolder() + QStringLiteral("/ships.txt")) +
                                           QStringLiteral(" was changed on disk")));
        QCOMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("mine"));
    }
    // A fresh change on disk asks again even after the earlier "Keep mine".
    install.writeFile(QStringLiteral("ships.txt"), changed.replace("y\t5", "y\t6"));
    {
        // Answering to reload drops the edit: the cell shows the file's value, table B stays
        // chosen and no unsaved edits remain.
        ToDoAnswer reload(true);
        QTest::keyClick(window.dialog.tree(), Qt::Key_F5);
        QCOMPARE(reload.questions.size(), 1);
    }
    QCOMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("6"));
    QCOMPARE(window.dialog.tableCombo()->currentText(), QStringLiteral("B"));
    QVERIFY(!window.dialog.shownEditor()->HasUnsavedEdits());
    QCOMPARE(messages.texts, QStringList());
}

void WindowTest::statusLineTellsWhereAndHow() {
    FakeInstall install;
    install.writeFile(QStringLiteral("notes.txt"), "a\nb\n");
    // The entry holds FE FF, the UTF-16 big-endian byte order mark, then "a\r\n" in two-byte
    // units; the length 8 is given so the embedded zero bytes are kept.
    WriteZip(install.nativeFile("A.mob"), {{"data/x.txt", std::string("\xFE\xFF\0a\0\r\0\n", 8)}});
    Window window;
    QVERIFY(window.Select({"notes.txt"}));
    // A file with only 7-bit bytes and LF endings is described as 8-bit, LF, after its full path.
    QCOMPARE(window.dialog.fileStatusText(),
             Shown(install.dataFolder() + QStringLiteral("/notes.txt")) + QStringLiteral("  -  8-bit, LF"));
    TreeNode* archive = ChildNamed(window.top, "A.mob");
    window.dialog.tree()->expand(window.dialog.treeModel()->IndexFromNode(archive));
    // An archive's members are listed only after its node is expanded; QTRY_VERIFY waits for that
    // before a member is selected.
    QTRY_VERIFY(Listed(window.dialog, archive));
    QVERIFY(window.Select({"A.mob", "data\\x.txt"}));
    // For an archive member the status shows the archive's path, " : ", and the member path with a
    // backslash.
    QCOMPARE(window.dialog.fileStatusText(), Shown(install.dataFolder() + QStringLiteral("/A.mob")) +
                                                 QStringLiteral(" : data\\x.txt  -  UTF-16 big-endian, CR LF"));
    QVERIFY(window.Select({}));
    QCOMPARE(window.dialog.fileStatusText(), QString());
}

void WindowTest::tableDocumentAsText() {
    FakeInstall install;
    const QByteArray document =
        "// Cost is in credits\r\nTableStart\tShips\r\nColumnHeadingsStart\tCost\r\nScout\t10\r\nTableEnd\r\n";
    install.writeFile(QStringLiteral("ships.txt"), document);
    install.writeFile(QStringLiteral("notes.txt"), "plain");
    Window window;
    QAction* asText = ToolBarAction(window.dialog, QStringLiteral("asText"));
    QVERIFY(asText);
    QVERIFY(window.Select({"notes.txt"}));
    // The action is offered only for a document shown as a table.
    QVERIFY(!asText->isEnabled());
    QVERIFY(window.Select({"ships.txt"}));
    QVERIFY(asText->isEnabled());
    asText->trigger();
    QVERIFY(window.dialog.rawView()->isVisible() && window.dialog.rawView()->isReadOnly());
    QVERIFY(!window.dialog.shownGrid()->isVisible());
    QCOMPARE(window.dialog.rawView()->toPlainText(),
             QString::fromLatin1(document).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Showing the text does not change the view mode; it stays Table, and triggering the action
    // again swaps back to the grid.
    QCOMPARE(window.dialog.viewMode(), ViewMode::Table);
    asText->trigger();
    QVERIFY(!window.dialog.rawView()->isVisible());
    QVERIFY(window.dialog.shownGrid()->isVisible());
    // Another file shows as itself again.
    asText->trigger();
    QVERIFY(window.Select({"notes.txt"}));
    QVERIFY(!asText->isChecked() && !window.dialog.rawView()->isVisible());
}

void WindowTest::filesNoViewerShowsAreShownInHex() {
    FakeInstall install;
    install.writeFile(QStringLiteral("ship.shp"), QByteArray("SHP\x01", 4));
    install.writeFile(QStringLiteral("broken.png"), QByteArray("not a picture"));
    Window window;
    QVERIFY(window.Select({"ship.shp"}));
    QCOMPARE(window.dialog.viewMode(), ViewMode::None);
    QVERIFY(window.dialog.rawView()->isVisible());
    // The dump starts with the offset 00000000 followed by the file's four bytes.
    QVERIFY(window.dialog.rawView()->toPlainText().startsWith(QStringLiteral("00000000  53 48 50 01")));
    QVERIFY(window.dialog.fileStatusText().contains(QStringLiteral("4 bytes")));
    QVERIFY(window.dialog.windowTitle().startsWith(QStringLiteral("Velquor - ship.shp[*] (")));
    // So does a picture no decoder reads.
    QVERIFY(window.Select({"broken.png"}));
    QVERIFY(window.dialog.rawView()->isVisible());
    // Those are the bytes of "not " in hex.
    QVERIFY(window.dialog.rawView()->toPlainText().startsWith(QStringLiteral("00000000  6e 6f 74 20")));
    QVERIFY(window.dialog.fileStatusText().endsWith(QStringLiteral("shown in hex: the picture cannot be read")));
    QVERIFY(window.Select({}));
    QVERIFY(!window.dialog.rawView()->isVisible());
}

void WindowTest::theSplitIsDraggedAndRemembered() {
    FakeInstall install;
    {
        Window window;
        window.dialog.resize(900, 600);
        // 275 is a third of 900 less 25: the tree is 25 narrower than the split, as 400 gives 375
        // below, and the text view starts at 405.
        QCOMPARE(window.dialog.tree()->width(), 275);  // the left third, as always at first
        auto* handle = window.dialog.findChild<CSplitHandle*>();
        QVERIFY(handle && handle->isVisible());
        const QPoint grab(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, grab);
        // The move is sent by hand with the left button in its buttons field, so the handle sees a
        // drag 100 pixels right, taking the split from 300 to 400.
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(100, 0)),
                         handle->mapToGlobal(QPointF(grab + QPoint(100, 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grab + QPoint(100, 0));
        QCOMPARE(window.dialog.split(), 400);
        QCOMPARE(window.dialog.tree()->width(), 375);
        QCOMPARE(window.dialog.textView()->x(), 405);
        // Closing the dialog leaves the split to be read back by the second Window after the same
        // resize.
        window.dialog.reject();
    }
    Window again;
    again.dialog.resize(900, 600);
    QCOMPARE(again.dialog.split(), 400);
    QCOMPARE(again.dialog.tree()->width(), 375);
}

void WindowTest::aMaximizedWindowGetsItsSplitBack() {
    FakeInstall install;
    int split = 0;
    {
        // A small window, maximized, with the tree made wide.
        Window window;
        window.dialog.showNormal();
        window.dialog.resize(500, 400);
        window.dialog.showMaximized();
        QTRY_VERIFY(window.dialog.isMaximized() && window.dialog.width() > 600);
        // The split lies 250 pixels from the right edge, wider than the 500-wide normal window can
        // hold.
        split = window.dialog.width() - 250;
        window.dialog.SetSplit(split);
        QCOMPARE(window.dialog.tree()->width(), split - 25);
        window.dialog.reject();
    }
    // Restored maximized: the tree is as wide as it was left, once the window has its full width.
    Window again;
    QTRY_VERIFY(again.dialog.isMaximized() && again.dialog.width() > 600);
    // Retried because the split is applied only once the window has reached its full width.
    QTRY_COMPARE(again.dialog.tree()->width(), split - 25);
    QCOMPARE(again.dialog.split(), split);
    // Made small, the window keeps room for the document; the split comes back when it grows.
    again.dialog.showNormal();
    QTRY_COMPARE(again.dialog.width(), 500);
    // In the 500-wide window the tree is 275 wide, a split of 300, while split() still returns the
    // maximized value so it can come back.
    QCOMPARE(again.dialog.tree()->width(), 300 - 25);
    QCOMPARE(again.dialog.split(), split);
}

void WindowTest::aPictureIsDescribedAndItsViewChosen() {
    FakeInstall install;
    BmpParts parts;
    parts.width = 2;
    parts.height = 1;
    parts.bitCount = 24;
    // Two 24-bit pixels take 6 bytes, padded to the 4-byte row boundary, hence 8.
    parts.pixels = std::string(8, '\0');
    install.writeFile(QStringLiteral("dot.bmp"), QByteArray::fromStdString(MakeBmp(parts)));
    install.writeFile(QStringLiteral("notes.txt"), "plain");
    Window window;
    QVERIFY(window.Select({"dot.bmp"}));
    CPictureBar* bar = window.dialog.pictureBar();
    QVERIFY(bar->isVisible());
    // QVERIFY2 prints the bar's text if the check fails.
    QVERIFY2(bar->text().startsWith(QStringLiteral("BMP, 2 x 1, 24 bits per pixel")), qPrintable(bar->text()));
    QCOMPARE(bar->geometry().left(), window.dialog.picture()->geometry().left());
    // The bar sits above the picture, at the same left edge.
    QVERIFY(bar->geometry().bottom() < window.dialog.picture()->geometry().top());
    // The Fit item is found by its item data, and choosing it sets the picture's view.
    bar->viewChoice()->setCurrentIndex(bar->viewChoice()->findData(int(PictureView::Fit)));
    QCOMPARE(window.dialog.picture()->View(), PictureView::Fit);
    QVERIFY(window.Select({"notes.txt"}));
    QVERIFY(!bar->isVisible());
}

void WindowTest::aLongStatusNoteIsCutNotHidden() {
    FakeInstall install;
    Window window;
    window.dialog.resize(600, 400);
    // 6 + 300 + 10 = 316 characters, far more than a 600-wide toolbar shows.
    const QString note = QStringLiteral("Saved ") + QString(300, QLatin1Char('x')) + QStringLiteral("/ships.txt");
    window.dialog.ShowStatus(note);
    // statusText keeps the whole note even though the label shows it shortened.
    QCOMPARE(window.dialog.statusText(), note);
    auto* label = window.dialog.toolBar()->findChild<QLabel*>(QStringLiteral("status"));
    QVERIFY(label && label->isVisible());
    QVERIFY(label->geometry().right() <= window.dialog.toolBar()->width());
    QVERIFY(label->text().startsWith(QStringLiteral("Saved ")));
    // Both the start and the end survive, so the label is shortened in the middle; the tooltip
    // carries the whole note.
    QVERIFY(label->text().endsWith(QStringLiteral("/ships.txt")));
    QCOMPARE(label->toolTip(), note);
}

// QTEST_MAIN supplies main, which creates the application and runs every slot; the moc include
// provides the Q_OBJECT code for this class.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
