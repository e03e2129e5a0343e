// Saves that the system refuses, through the window: a full disk, a write
// past the file size limit and a read-only file. Each must end in one box
// naming the file and the system's reason, with the old file as it was, no
// temporary file left over, and the edit kept so that a later save writes it.

#include "ui/app/browser_dlg.h"
#include "ui/tables/grid_ctrl.h"

#include "document_window.h"
#include "gui_test_support.h"
#include "private_mount.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

#include <fcntl.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

using namespace velquor;
using velquor::test::CPrivateMount;
using velquor::test::FakeInstall;
using velquor::test::MessageRecorder;
using velquor::test::ReadFile;
using velquor::test::TypeIntoCell;
using velquor::test::Window;

namespace {

// Which kind of document the row edits: Table opens in the grid, where one cell is typed into, and
// Text in the text view, where a word is appended.
enum class Document { Table, Text };
enum class Fault { FullDisk, FileTooLarge, ReadOnly };

// The old armour.txt. The test types 4 into grid cell (1,1), which is Plate's value, so a later
// save is expected to contain "Plate\t4".
const QByteArray kArmour =
    "TableStart\tArmour\r\n"
    "ColumnHeadingsStart\tValue\r\n"
    "Plate\t3\r\n"
    "Mesh\t1\r\n"
    "TableEnd\r\n";
// The old notes.txt. It is longer than the 16-byte size limit, as kArmour is, so writing either
// document whole goes past that limit.
const QByteArray kNotes = "Notes on the armour tables, kept beside them.\r\n";

// Writes a file until the file system has no room left; true when it filled up.
bool FillUp(const QString& path) {
    // O_TRUNC makes each call start from an empty filler.
    const int fd = open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const QByteArray block(4096, 'f');
    // Writes 4 KiB blocks until a write returns 0 or fails. The failing write leaves its cause in
    // errno.
    while (write(fd, block.constData(), std::size_t(block.size())) > 0) {}
    // errno is read before close, so close cannot replace the write's error.
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
}

#ifndef _WIN32
// While it lives, a file can grow to only a few bytes, and growing past that
// fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit is lowered, because the signal's default action ends the
    // process. Only the soft limit changes and the hard limit is kept, so the destructor can raise
    // it back.
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &m_oldAction);
        getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        rlimit lowered = m_oldLimit;
        lowered.rlim_cur = bytes;
        // When setrlimit fails, set() reports false and the test fails instead of saving without a
        // limit.
        m_set = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // The limit is restored before the handler, so SIGXFSZ stays ignored for as long as the low
    // limit holds.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        sigaction(SIGXFSZ, &m_oldAction, nullptr);
    }
    bool set() const { return m_set; }

private:
    struct sigaction m_oldAction {};
    rlimit m_oldLimit{};
    bool m_set = false;
};

#endif

// Lists hidden and system entries too, sorted by name, so a leftover temporary file shows up
// whatever it is called.
QStringList FolderContent(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// Lets the enums be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(Document)
Q_DECLARE_METATYPE(Fault)

class SaveFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void refusedSaveKeepsTheOldFileAndTheEdit_data();
    void refusedSaveKeepsTheOldFileAndTheEdit();
};

void SaveFaultsTest::refusedSaveKeepsTheOldFileAndTheEdit_data() {
    QTest::addColumn<Document>("document");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("reason");
    // The expected reasons come from strerror, so they follow the system's wording and locale; the
    // read-only case expects a fixed phrase. With three faults and two documents there are six
    // rows, named like "table, full disk".
    const struct {
        const char* name;
        Fault fault;
        QString reason;
    } faults[] = {
        {"full disk", Fault::FullDisk, QString::fromLocal8Bit(std::strerror(ENOSPC))},
        {"file too large", Fault::FileTooLarge, QString::fromLocal8Bit(std::strerror(EFBIG))},
        {"read-only", Fault::ReadOnly, QStringLiteral("the file is read-only")},
    };
    for (const auto& fault : faults) {
        QTest::addRow("table, %s", fault.name) << Document::Table << fault.fault << fault.reason;
        QTest::addRow("text, %s", fault.name) << Document::Text << fault.fault << fault.reason;
    }
}

void SaveFaultsTest::refusedSaveKeepsTheOldFileAndTheEdit() {
    QFETCH(Document, document);
    QFETCH(Fault, fault);
    QFETCH(QString, reason);
    const bool table = document == Document::Table;
    const QString name = table ? QStringLiteral("armour.txt") : QStringLiteral("notes.txt");
    const QByteArray old = table ? kArmour : kNotes;

#ifdef _WIN32
    if (fault == Fault::FileTooLarge) QSKIP("POSIX only: Windows sets no limit on the size of a process's files");
#endif
    FakeInstall install;
    const QString folder = install.dataFolder();
    const QString path = folder + QLatin1Char('/') + name;
    // For a full disk, a small private mount is placed over the data folder, so filling it takes
    // little writing. When it cannot be mounted, the row is skipped with the mount's own reason.
    std::optional<CPrivateMount> small;
    if (fault == Fault::FullDisk) {
        small.emplace(folder, "64k", false);
        if (!small->mounted())
            QSKIP(qPrintable(QStringLiteral("no small file system can be mounted here: ") + small->why()));
    }
    // Written after the mount, so the document lives on the small file system.
    install.writeFile(name, old);
    QStringList expectedContent{name};
    if (fault == Fault::FullDisk) {
        // The filler takes the remaining space and stays during the save. expectedContent is
        // sorted to match FolderContent's name order, e.g. {"armour.txt", "filler"}.
        QVERIFY(FillUp(folder + QStringLiteral("/filler")));
        expectedContent << QStringLiteral("filler");
        expectedContent.sort();
    }

    MessageRecorder messages;
    Window window;
    QVERIFY(window.Select({name.toStdString()}));
    if (table) {
        QVERIFY(window.dialog.shownGrid());
        QVERIFY(TypeIntoCell(window.dialog.shownGrid(), 1, 1, QStringLiteral("4")));
    } else {
        window.dialog.textView()->moveCursor(QTextCursor::End);
        window.dialog.textView()->insertPlainText(QStringLiteral("more"));
    }
    const QByteArray edit = table ? QByteArray("Plate\t4") : QByteArray("more");

    // The file is made read-only only after it has been opened, so opening succeeds and only the
    // write is refused.
    if (fault == Fault::ReadOnly) QCOMPARE(chmod(path.toLocal8Bit().constData(), 0444), 0);
    {
#ifndef _WIN32
        // The limit lives in this inner block, so it is lifted and SIGXFSZ restored right after
        // OnSave, before the test reads any file.
        std::optional<FileSizeLimit> limit;
        if (fault == Fault::FileTooLarge) {
            limit.emplace(16);
            QVERIFY(limit->set());
        }
#endif
        window.dialog.OnSave();
    }

    // Exactly one box, carrying both the file name and the reason.
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.front().contains(name), qPrintable(messages.texts.front()));
    QVERIFY2(messages.texts.front().contains(reason), qPrintable(messages.texts.front()));
    QCOMPARE(ReadFile(path), old);
    QCOMPARE(FolderContent(folder), expectedContent);
    QVERIFY(!window.dialog.statusText().startsWith(QStringLiteral("Saved")));

    // Once the cause is gone, Save writes the edit that the failure kept.
    if (fault == Fault::FullDisk) QVERIFY(QFile::remove(folder + QStringLiteral("/filler")));
    // Removing the cause, either the filler or the read-only mode, comes before the second save.
    if (fault == Fault::ReadOnly) QCOMPARE(chmod(path.toLocal8Bit().constData(), 0644), 0);
    window.dialog.OnSave();
    // Still one message, so the second save raised no box.
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(window.dialog.statusText().startsWith(QStringLiteral("Saved")));
    QVERIFY(ReadFile(path).contains(edit));
    // Only the document remains: the filler is gone and no temporary file is left.
    QCOMPARE(FolderContent(folder), QStringList{name});
}

QTEST_MAIN(SaveFaultsTest)
#include "save_faults_test.moc"
