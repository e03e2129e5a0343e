// Archives and the scratch folder going wrong under a running window: an
// archive cut short or deleted while it is listed, and a scratch folder that
// cannot take extracted entries. The window keeps working in each case.

#include "ui/app/browser_dlg.h"
#include "ui/app/view_mode.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"

#include "gui_test_support.h"
#include "private_mount.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <future>
#include <optional>

using namespace velquor;
using namespace velquor::test;

namespace {

namespace fs = std::filesystem;

// A loose text file is shown, then the archive entry: the entry shows nothing
// and the text view is gone with it.
void CheckEntryNotShownButLooseFileIs(CBrowserDlg& window, TreeNode* entry) {
    window.ShowEntry(ChildNamed(TopItem(window), "loose.txt"));
    QCOMPARE(window.viewMode(), ViewMode::Text);
    QCOMPARE(window.textView()->toPlainText(), QStringLiteral("loose"));
    const std::string before = window.currentPath();
    window.ShowEntry(entry);
    QCOMPARE(window.viewMode(), ViewMode::None);
    QVERIFY(window.textView()->isHidden());
    QCOMPARE(QString::fromStdString(window.currentPath()), QString::fromStdString(before));
    window.ShowEntry(ChildNamed(TopItem(window), "loose.txt"));
    QCOMPARE(window.viewMode(), ViewMode::Text);
}

}  // namespace

class ArchiveFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void archiveChangedWhileListed_data();
    void archiveChangedWhileListed();
    void scratchFolderUnwritable_data();
    void scratchFolderUnwritable();
};

void ArchiveFaultsTest::archiveChangedWhileListed_data() {
    QTest::addColumn<bool>("remove");
    QTest::newRow("cut in half") << false;
    QTest::newRow("deleted") << true;
}

void ArchiveFaultsTest::archiveChangedWhileListed() {
    QFETCH(bool, remove);
    constexpr std::size_t kEntries = 40000;
    FakeInstall install;
    install.writeFile(QStringLiteral("loose.txt"), "loose");
    std::vector<FixtureEntry> entries;
    for (std::size_t i = 0; i < kEntries; ++i)
        entries.push_back({"data/e" + std::to_string(i) + ".txt", "", test::kFixtureDosTime, false});
    const fs::path archive = fs::path(install.dataFolder().toStdString()) / "big.mob";
    test::WriteZip(archive, entries);
    QTemporaryDir scratch;
    // Declared before the window, which joins its workers as it goes.
    std::promise<void> waiting;
    std::atomic<bool> told{false};
    CBrowserDlg window(scratch.path().toStdString());
    window.dataTree()->SetWaitObserver([&] {
        if (!told.exchange(true)) waiting.set_value();
    });
    TreeNode* big = ExpandTopAndFind(window, "big.mob");
    QVERIFY(big);
    window.tree()->expand(window.treeModel()->IndexFromNode(big));

    // The window's thread takes no events until the worker has handed on its
    // first batch and waits with the next one full, far from the end.
    waiting.get_future().wait();
    if (remove) fs::remove(archive);
    else fs::resize_file(archive, fs::file_size(archive) / 2);
    QTRY_VERIFY_WITH_TIMEOUT(Listed(window, big), 20000);

    QCOMPARE(big->text, std::string("big.mob"));
    // The directory was read whole before the change: every entry is listed, in archive order.
    QCOMPARE(big->children.size(), kEntries);
    for (std::size_t i = 0; i < big->children.size(); ++i)
        QCOMPARE(big->children[i]->text, "data\\e" + std::to_string(i) + ".txt");

    // The archive is no more (or no longer a whole archive): its entries are not shown.
    CheckEntryNotShownButLooseFileIs(window, big->children.front().get());
    QVERIFY(QDir(scratch.path()).isEmpty());
}

void ArchiveFaultsTest::scratchFolderUnwritable_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("never made") << QStringLiteral("none");
    QTest::newRow("a file in its place") << QStringLiteral("file");
    QTest::newRow("no write permission") << QStringLiteral("read-only");
}

void ArchiveFaultsTest::scratchFolderUnwritable() {
    QFETCH(QString, kind);
    FakeInstall install;
    install.writeFile(QStringLiteral("loose.txt"), "loose");
    // An entry name unlikely to exist anywhere, so that a stray write would show.
    const std::string probe = "velquor-scratch-probe-" + std::to_string(getpid());
    test::WriteZip(fs::path(install.dataFolder().toStdString()) / "A.mob", {{probe + "/ships.txt", "ShipTable"}});
    QTemporaryDir parent;
    std::optional<CPrivateMount> readOnly;
    std::string scratch;
    if (kind == QLatin1String("file")) {
        scratch = (parent.path() + QStringLiteral("/scratch")).toStdString();
        test::WriteFileBytes(scratch, "not a folder");
    } else if (kind == QLatin1String("read-only")) {
#ifdef _WIN32
        QSKIP("POSIX only: Windows ignores a folder's read-only attribute, so no folder is unwritable this way");
#else
        scratch = parent.path().toStdString();
        // Permissions do not bind root: there a read-only file system is mounted instead.
        if (geteuid() == 0) {
            readOnly.emplace(parent.path(), "64k", true);
            if (!readOnly->mounted())
                QSKIP(qPrintable(QStringLiteral("no read-only file system can be mounted here: ") + readOnly->why()));
        } else {
            fs::permissions(scratch, fs::perms::owner_read | fs::perms::owner_exec);
        }
#endif
    }

    CBrowserDlg window(scratch);
    TreeNode* archive = ExpandTopAndFind(window, "A.mob");
    QVERIFY(archive);
    window.tree()->expand(window.treeModel()->IndexFromNode(archive));
    QTRY_VERIFY(Listed(window, archive));  // listing needs no scratch folder
    QCOMPARE(archive->children.size(), std::size_t(1));

    CheckEntryNotShownButLooseFileIs(window, archive->children.front().get());
    std::string local;
    QVERIFY(!window.ExtractEntry(install.gamePath("A.mob\\") + probe + "\\ships.txt", local));
    // Nothing was written anywhere else instead.
    QVERIFY(!fs::exists("/" + probe));
    QVERIFY(!fs::exists(probe));
    if (kind == QLatin1String("file")) QCOMPARE(test::ReadFileBytes(scratch), std::string("not a folder"));
    if (kind == QLatin1String("read-only") && !readOnly) fs::permissions(scratch, fs::perms::owner_all);
}

QTEST_MAIN(ArchiveFaultsTest)
#include "archive_faults_test.moc"
