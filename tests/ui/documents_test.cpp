// Tables and texts as a user meets them: open, edit, switch, save, reopen;
// the question about unsaved edits; saving an archive entry as a loose file.

#include "ui/app/browser_dlg.h"
#include "ui/app/view_mode.h"
#include "ui/browser/data_tree_model.h"
#include "ui/tables/grid_ctrl.h"
#include "ui/text/text_editor.h"

#include "document_window.h"
#include "gui_test_support.h"
#include "zip_fixture.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace velquor;
using velquor::test::ChildNamed;
using velquor::test::FakeInstall;
using velquor::test::MessageRecorder;
using velquor::test::OverwriteAnswer;
using velquor::test::ReadFile;
using velquor::test::TypeIntoCell;
using velquor::test::Window;

namespace {

const QByteArray kShips =
    "// Ship tables\r\n"
    "TableStart\tShips\r\n"
    "ColumnHeadingsStart\tCost\tSpeed\r\n"
    "RowHeadingsStart\t\t\r\n"
    "Scout\t10\t5\r\n"
    "Frigate\t25\t3\r\n"
    "TableEnd\t\t\r\n"
    "\t\t\r\n"
    "TableStart\tArmour\r\n"
    "ColumnHeadingsStart\tValue\r\n"
    "Plate\t3\r\n"
    "TableEnd\r\n";

// Answers every Save / Discard / Cancel question with the given choice and counts them.
class SaveChoiceAnswer {
public:
    explicit SaveChoiceAnswer(SaveChoice choice) {
        SetSaveChoiceHandler([this, choice](const QString& text) {
            questions << text;
            return choice;
        });
    }
    ~SaveChoiceAnswer() { SetSaveChoiceHandler({}); }
    QStringList questions;
};

}  // namespace

class DocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void tableEditSurvivesSwitchingAndIsSavedInPlace();
    void unsavedEditsAreAskedAbout();
    void textsRoundTripInBothEncodings();
    void failedSaveNamesTheFileAndKeepsIt();
    void archiveEntrySavesBesideTheArchive();
    void theArchiveIsTheFirstComponentEndingInMob();
    void aModsLooseCopyIsNeverReplacedWithoutAWord();
};

void DocumentsTest::tableEditSurvivesSwitchingAndIsSavedInPlace() {
    FakeInstall install;
    install.writeFile(QStringLiteral("ships.txt"), kShips);
    MessageRecorder messages;
    Window window;
    QVERIFY(window.Select({"ships.txt"}));
    QCOMPARE(window.dialog.viewMode(), ViewMode::Table);
    QVERIFY(window.dialog.tableCombo()->isVisible());
    QVERIFY(window.dialog.tableLabel()->isVisible());
    QCOMPARE(window.SelectorItems(), (QStringList{"Armour", "Ships"}));
    // Grids are numbered in file order; the selector's first item is shown.
    CGridCtrl* armour = window.dialog.shownGrid();
    QVERIFY(armour && armour->isVisible());
    QCOMPARE(armour->ControlId(), 2001);
    QAbstractItemModelTester tester(armour->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    window.ChooseTable(QStringLiteral("Ships"));
    CGridCtrl* ships = window.dialog.shownGrid();
    QCOMPARE(ships->ControlId(), 2000);
    QVERIFY(ships->isVisible() && !armour->isVisible());
    QCOMPARE(ships->RowCount(), std::size_t(3));
    QCOMPARE(ships->ColumnCount(), std::size_t(3));
    QCOMPARE(ships->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Speed"));
    QCOMPARE(ships->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("Frigate"));
    QVERIFY(!ships->SetCellText(0, 1, QStringLiteral("heading")));  // fixed cells are not edited
    // A tab or line end typed into a cell would split the table when it is read again.
    QVERIFY(ships->SetCellText(1, 2, QStringLiteral("a\tb\r\nc")));
    QCOMPARE(ships->CellText(1, 2), QStringLiteral("a b  c"));
    QVERIFY(ships->SetCellText(1, 2, QStringLiteral("5")));

    QVERIFY(TypeIntoCell(ships, 2, 1, QStringLiteral("30")));
    window.ChooseTable(QStringLiteral("Armour"));
    window.ChooseTable(QStringLiteral("Ships"));
    QCOMPARE(window.dialog.shownGrid()->CellText(2, 1), QStringLiteral("30"));

    window.dialog.OnSave();
    QCOMPARE(messages.texts, QStringList());
    QVERIFY(window.dialog.statusText().startsWith(QStringLiteral("Saved ")));
    // The edited row alone is written anew; the cell set back to its text is no edit.
    QByteArray expected = kShips;
    expected.replace("Frigate\t25\t3\r\n", "Frigate\t30\t3\r\n");
    QCOMPARE(ReadFile(install.dataFolder() + "/ships.txt"), expected);

    // Read back: away and to the file again.
    QVERIFY(window.Select({}));
    QVERIFY(window.Select({"ships.txt"}));
    window.ChooseTable(QStringLiteral("Ships"));
    QCOMPARE(window.dialog.shownGrid()->CellText(2, 1), QStringLiteral("30"));
    QCOMPARE(window.dialog.shownGrid()->ControlId(), 2000);
}

void DocumentsTest::unsavedEditsAreAskedAbout() {
    FakeInstall install;
    install.writeFile(QStringLiteral("ships.txt"), kShips);
    install.writeFile(QStringLiteral("notes.txt"), "plain text\r\n");
    MessageRecorder messages;
    Window window;
    const QString shipsPath = install.dataFolder() + "/ships.txt";

    QVERIFY(window.Select({"ships.txt"}));
    {
        SaveChoiceAnswer answer(SaveChoice::Cancel);
        QVERIFY(window.Select({"notes.txt"}));  // nothing edited: no question
        QCOMPARE(answer.questions.size(), 0);
        QCOMPARE(window.dialog.viewMode(), ViewMode::Text);
    }
    QVERIFY(window.Select({"ships.txt"}));
    QVERIFY(window.dialog.shownGrid()->SetCellText(1, 1, QStringLiteral("7")));
    {
        SaveChoiceAnswer answer(SaveChoice::Cancel);
        QVERIFY(!window.Select({"notes.txt"}));
        QCOMPARE(answer.questions.size(), 1);
        QVERIFY(answer.questions.front().contains(QStringLiteral("ships.txt")));
        QCOMPARE(window.dialog.viewMode(), ViewMode::Table);
        QCOMPARE(window.dialog.shownGrid()->CellText(1, 1), QStringLiteral("7"));
        // Clicked with the mouse: after Cancel the shown file's item is current
        // and the only one selected, not the item clicked.
        TreeNode* notes = ChildNamed(window.top, "notes.txt");
        const QModelIndex notesIndex = window.dialog.treeModel()->IndexFromNode(notes);
        const QRect notesRow = window.dialog.tree()->visualRect(notesIndex);
        QTest::mouseClick(window.dialog.tree()->viewport(), Qt::LeftButton, {}, notesRow.center());
        QCoreApplication::processEvents();
        QCOMPARE(answer.questions.size(), 2);
        const QModelIndex shipsIndex = window.dialog.treeModel()->IndexFromNode(ChildNamed(window.top, "ships.txt"));
        QCOMPARE(window.dialog.tree()->currentIndex(), shipsIndex);
        QCOMPARE(window.dialog.tree()->selectionModel()->selectedIndexes(), QModelIndexList{shipsIndex});
        QCOMPARE(window.dialog.viewMode(), ViewMode::Table);
        // Closing is refused the same way.
        window.dialog.reject();
        QVERIFY(window.dialog.isVisible());
    }
    {
        SaveChoiceAnswer answer(SaveChoice::Discard);
        QVERIFY(window.Select({"notes.txt"}));
        QCOMPARE(ReadFile(shipsPath), kShips);
    }
    // A text edit answered with Save is written before the selection moves on.
    window.dialog.textView()->appendPlainText(QStringLiteral("more"));
    {
        SaveChoiceAnswer answer(SaveChoice::Save);
        QVERIFY(window.Select({"ships.txt"}));
        QCOMPARE(answer.questions.size(), 1);
    }
    QCOMPARE(ReadFile(install.dataFolder() + "/notes.txt"), QByteArray("plain text\r\n\r\nmore"));
    QCOMPARE(messages.texts, QStringList());
}

void DocumentsTest::textsRoundTripInBothEncodings() {
    FakeInstall install;
    const QByteArray eightBit = "caf\xE9 \x85\tnbsp\xA0\r\nline two\r\n";
    const QByteArray utf16(
        "\xFF\xFE"
        "A\0\x41\x01\r\0\n\0\0\0Z\0",
        14);  // A, L-stroke, CR LF, a zero, Z
    install.writeFile(QStringLiteral("eight.txt"), eightBit);
    install.writeFile(QStringLiteral("wide.txt"), utf16);
    MessageRecorder messages;
    Window window;

    // Unedited, each saves exactly as it was read.
    for (const char* name : {"eight.txt", "wide.txt"}) {
        QVERIFY(window.Select({name}));
        QCOMPARE(window.dialog.viewMode(), ViewMode::Text);
        install.writeFile(QString::fromLatin1(name) + ".orig", ReadFile(install.dataFolder() + "/" + name));
        window.dialog.OnSave();
        QCOMPARE(ReadFile(install.dataFolder() + "/" + name), ReadFile(install.dataFolder() + "/" + name + ".orig"));
    }

    QVERIFY(window.Select({"eight.txt"}));
    QCOMPARE(window.dialog.textView()->toPlainText().left(6), QString::fromUtf8("caf\xC3\xA9 \xE2\x80\xA6"));
    window.dialog.textView()->moveCursor(QTextCursor::End);
    window.dialog.textView()->insertPlainText(QStringLiteral("end"));
    window.dialog.OnSave();
    QCOMPARE(ReadFile(install.dataFolder() + "/eight.txt"), eightBit + "end");

    QVERIFY(window.Select({"wide.txt"}));
    QCOMPARE(window.dialog.textView()->toPlainText(), QString::fromUtf16(u"A\u0141\n\0Z", 5));
    window.dialog.textView()->moveCursor(QTextCursor::End);
    window.dialog.textView()->insertPlainText(QString::fromUtf16(u"\u0142"));
    window.dialog.OnSave();
    QCOMPARE(ReadFile(install.dataFolder() + "/wide.txt"), utf16 + QByteArray("\x42\x01", 2));
    QCOMPARE(messages.texts, QStringList());
}

void DocumentsTest::failedSaveNamesTheFileAndKeepsIt() {
    FakeInstall install;
    install.writeFile(QStringLiteral("eight.txt"), "text");
    const QByteArray ghost = "TableStart ColumnHeadingsStart, but no table\r\n";
    install.writeFile(QStringLiteral("ghost.txt"), ghost);
    MessageRecorder messages;
    Window window;

    // A character an 8-bit file cannot hold: nothing is written, the box says why.
    QVERIFY(window.Select({"eight.txt"}));
    window.dialog.textView()->insertPlainText(QString::fromUtf16(u"\u0141"));
    window.dialog.OnSave();
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.front().contains(QStringLiteral("eight.txt")));
    QCOMPARE(ReadFile(install.dataFolder() + "/eight.txt"), QByteArray("text"));
    QVERIFY(!window.dialog.statusText().startsWith(QStringLiteral("Saved")));

    // A table document in which no table was found is never written over.
    SaveChoiceAnswer discard(SaveChoice::Discard);
    QVERIFY(window.Select({"ghost.txt"}));
    QCOMPARE(window.dialog.viewMode(), ViewMode::Table);
    QCOMPARE(window.dialog.tableCombo()->count(), 0);
    QVERIFY(!window.dialog.shownGrid());
    window.dialog.OnSave();
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY(messages.texts.back().contains(QStringLiteral("ghost.txt")));
    QVERIFY(messages.texts.back().contains(QStringLiteral("no table")));
    QCOMPARE(ReadFile(install.dataFolder() + "/ghost.txt"), ghost);
}

void DocumentsTest::archiveEntrySavesBesideTheArchive() {
    FakeInstall install;
    QTemporaryDir scratch;
    install.makeFolder(QStringLiteral("Common"));
    install.writeFile(QStringLiteral("Common/Blocked"), "a file where a folder would go");
    const QString archive = install.dataFolder() + "/Common/Data.mob";
    test::WriteZip(install.nativeFile("Common/Data.mob"),
                   {{"Tables/Deep/ships.txt", kShips.toStdString()}, {"Blocked/notes.txt", "notes"}});
    const QByteArray archiveBytes = ReadFile(archive);
    MessageRecorder messages;
    Window window(scratch.path());
    QVERIFY(window.Select({"Common", "Data.mob"}));
    TreeNode* archiveItem = ChildNamed(ChildNamed(window.top, "Common"), "Data.mob");
    window.dialog.tree()->expand(window.dialog.treeModel()->IndexFromNode(archiveItem));
    QTRY_VERIFY(test::Listed(window.dialog, archiveItem));

    QVERIFY(window.Select({"Common", "Data.mob", "Tables\\Deep\\ships.txt"}));
    QCOMPARE(window.dialog.viewMode(), ViewMode::Table);
    QVERIFY(window.dialog.shownGrid()->SetCellText(1, 1, QStringLiteral("4")));  // Armour, shown first
    window.dialog.OnSave();
    QCOMPARE(messages.texts, QStringList());
    // Both missing folders are made beside the archive, which is left as it was.
    QByteArray expected = kShips;
    expected.replace("Plate\t3\r\n", "Plate\t4\r\n");
    QCOMPARE(ReadFile(install.dataFolder() + "/Common/Tables/Deep/ships.txt"), expected);
    QCOMPARE(ReadFile(archive), archiveBytes);

    // Where the target's folder cannot be made, the box names the file and the reason.
    QVERIFY(window.Select({"Common", "Data.mob", "Blocked\\notes.txt"}));
    QCOMPARE(window.dialog.viewMode(), ViewMode::Text);
    window.dialog.OnSave();
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.front().contains(
        test::Shown(install.dataFolder() + QStringLiteral("/Common/Blocked/notes.txt"))));
    QCOMPARE(ReadFile(install.dataFolder() + "/Common/Blocked"), QByteArray("a file where a folder would go"));
}

void DocumentsTest::theArchiveIsTheFirstComponentEndingInMob() {
    FakeInstall install;
    test::WriteZip(install.nativeFile("UPPER.MOB"), {{"x.txt", "upper"}});
    test::WriteZip(install.nativeFile("A.mob"), {{"inner.mob/x.txt", "inner"}});
    install.writeFile(QStringLiteral("notes.mob.txt"), "loose");
    MessageRecorder messages;
    Window window;
    for (const char* archive : {"UPPER.MOB", "A.mob"}) {
        TreeNode* item = ChildNamed(window.top, archive);
        QVERIFY(item);
        window.dialog.tree()->expand(window.dialog.treeModel()->IndexFromNode(item));
        QTRY_VERIFY(test::Listed(window.dialog, item));
    }
    struct Case {
        std::vector<std::string> item;
        QString shown;
        QString savedAs;  // below GameDataSets
    } cases[] = {
        {{"UPPER.MOB", "x.txt"}, QStringLiteral("upper"), QStringLiteral("x.txt")},
        {{"A.mob", "inner.mob\\x.txt"}, QStringLiteral("inner"), QStringLiteral("inner.mob/x.txt")},
        {{"notes.mob.txt"}, QStringLiteral("loose"), QStringLiteral("notes.mob.txt")},
    };
    for (const Case& c : cases) {
        QVERIFY(window.Select(c.item));
        QCOMPARE(window.dialog.viewMode(), ViewMode::Text);
        QCOMPARE(window.dialog.textView()->toPlainText(), c.shown);
        window.dialog.textView()->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.dialog.textView(), QStringLiteral("!"));
        window.dialog.OnSave();
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(ReadFile(install.dataFolder() + "/" + c.savedAs), (c.shown + "!").toUtf8());
    }
    // The archives themselves show nothing.
    QVERIFY(window.Select({"A.mob"}));
    QCOMPARE(window.dialog.viewMode(), ViewMode::None);
}

void DocumentsTest::aModsLooseCopyIsNeverReplacedWithoutAWord() {
    FakeInstall install;
    const QByteArray original = "entry as archived\r\n";
    const QByteArray mod = "the mod's copy\r\n";
    test::WriteZip(install.nativeFile("Spreadsheets.mob"), {{"Spreadsheets/DEATables.txt", original.toStdString()},
                                                            {"Spreadsheets/Same.txt", original.toStdString()}});
    // The mod's copies, in the letter case a mod tool left them.
    install.writeFile(QStringLiteral("SPREADSHEETS/DEATABLES.TXT"), mod);
    install.writeFile(QStringLiteral("SPREADSHEETS/same.txt"), original);
    const QString modFile = install.dataFolder() + "/SPREADSHEETS/DEATABLES.TXT";
    MessageRecorder messages;
    Window window;
    TreeNode* archive = ChildNamed(window.top, "Spreadsheets.mob");
    window.dialog.tree()->expand(window.dialog.treeModel()->IndexFromNode(archive));
    QTRY_VERIFY(test::Listed(window.dialog, archive));
    const auto type = [&](const QString& text) {
        window.dialog.textView()->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.dialog.textView(), text);
    };

    // Unedited: never written over a copy that differs; the user is told why.
    QVERIFY(window.Select({"Spreadsheets.mob", "Spreadsheets\\DEATables.txt"}));
    QCOMPARE(window.dialog.textView()->toPlainText(), QStringLiteral("entry as archived\n"));
    {
        OverwriteAnswer answer(OverwriteChoice::Overwrite);
        window.dialog.OnSave();
        QCOMPARE(answer.questions.size(), 0);
    }
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.front().startsWith(QStringLiteral("Nothing was written")));
    QCOMPARE(ReadFile(modFile), mod);

    // Edited: asked, naming the mod's file; Cancel keeps it.
    type(QStringLiteral("x"));
    {
        OverwriteAnswer answer(OverwriteChoice::Cancel);
        window.dialog.OnSave();
        QCOMPARE(answer.questions.size(), 1);
        // It names which of the two it is, and how far the copy on disk is from what is shown.
        const QString expected =
            QStringLiteral(
                "%1 is a loose copy that the game reads in place of this archive entry. It differs "
                "from what is shown here in 2 lines.\n\nOverwrite it with what is shown here?")
                .arg(test::Shown(modFile));
#ifdef _WIN32
        // Windows opens the copy by the entry's own spelling of its name.
        QCOMPARE(answer.questions.front().toLower(), expected.toLower());
#else
        QCOMPARE(answer.questions.front(), expected);
#endif
    }
    QCOMPARE(ReadFile(modFile), mod);
    // Overwrite replaces that very file; no second one appears beside it.
    {
        OverwriteAnswer answer(OverwriteChoice::Overwrite);
        window.dialog.OnSave();
        QCOMPARE(answer.questions.size(), 1);
    }
    QCOMPARE(ReadFile(modFile), QByteArray("entry as archived\r\nx"));
    QCOMPARE(QDir(install.dataFolder() + "/SPREADSHEETS").entryList(QDir::Files),
             (QStringList{"DEATABLES.TXT", "same.txt"}));
    QVERIFY(!QDir(install.dataFolder()).entryList().contains(QStringLiteral("Spreadsheets")));
    // Saved again after more edits: the file holds what was saved last, so no question.
    type(QStringLiteral("y"));
    {
        OverwriteAnswer answer(OverwriteChoice::Cancel);
        window.dialog.OnSave();
        QCOMPARE(answer.questions.size(), 0);
    }
    QCOMPARE(ReadFile(modFile), QByteArray("entry as archived\r\nxy"));

    // Another program changes the loose file while it is shown: asked again.
    QVERIFY(window.Select({"SPREADSHEETS", "DEATABLES.TXT"}));
    install.writeFile(QStringLiteral("SPREADSHEETS/DEATABLES.TXT"), "changed elsewhere");
    type(QStringLiteral("z"));
    {
        OverwriteAnswer answer(OverwriteChoice::Cancel);
        window.dialog.OnSave();
        QCOMPARE(answer.questions.size(), 1);
        QVERIFY(answer.questions.front().startsWith(test::Shown(modFile) +
                                                    " was changed on disk since this document was read. "
                                                    "It differs from what is shown here in 2 lines."));
    }
    QCOMPARE(ReadFile(modFile), QByteArray("changed elsewhere"));
    window.dialog.textEditor()->DiscardEdits();

    // A copy equal to the entry: saved without a question.
    QVERIFY(window.Select({"Spreadsheets.mob", "Spreadsheets\\Same.txt"}));
    type(QStringLiteral("!"));
    {
        OverwriteAnswer answer(OverwriteChoice::Cancel);
        window.dialog.OnSave();
        QCOMPARE(answer.questions.size(), 0);
    }
    QCOMPARE(ReadFile(install.dataFolder() + "/SPREADSHEETS/same.txt"), QByteArray("entry as archived\r\n!"));
}

QTEST_MAIN(DocumentsTest)
#include "documents_test.moc"
