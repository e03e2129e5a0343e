// Archives in the data tree: listing on a worker with its progress texts,
// closing the window while a listing runs, and opening an archive entry.

#include "core/archive/archive_index.h"
#include "ui/app/browser_dlg.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"

#include "gui_test_support.h"
#include "zip_fixture.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <atomic>
#include <future>
#include <memory>

using namespace velquor;
using namespace velquor::test;

namespace {

// An archive of 40,000 entries, written once for all the tests that need one.
std::filesystem::path BigArchive() {
    static QTemporaryDir folder;
    static const std::filesystem::path path = [] {
        const std::filesystem::path written = std::filesystem::path(folder.path().toStdString()) / "big.mob";
        std::vector<FixtureEntry> entries;
        for (int i = 0; i < 40000; ++i)
            entries.push_back({"data/e" + std::to_string(i) + ".txt", "", test::kFixtureDosTime, false});
        test::WriteZip(written, entries);
        return written;
    }();
    return path;
}

// Records each new text an item shows, and the tree path it has meanwhile.
class TextRecorder : public QObject {
public:
    TextRecorder(const CDataTree* tree, DataTreeModel* model, TreeNode* node) {
        connect(model, &QAbstractItemModel::dataChanged, this, [this, tree, model, node](const QModelIndex& index) {
            if (model->NodeFromIndex(index) == node && (texts.empty() || texts.back() != node->text)) {
                texts.push_back(node->text);
                paths.push_back(tree->BuildItemPath(node));
            }
        });
    }
    std::vector<std::string> texts;
    std::vector<std::string> paths;
};

}  // namespace

class ArchiveListingTest : public QObject {
    Q_OBJECT
private slots:
    void listsEntriesWithProgressInArchiveOrder();
    void skipsFolderEntriesAndKeepsTheButtonOfAnEmptyArchive();
    void anEmptyArchiveKeepsItsButtonThroughLaterLayouts();
    void closingDuringALargeListingIsSafe_data();
    void closingDuringALargeListingIsSafe();
    void showEntryExtractsAnArchiveEntry();
    void entriesOfAListedArchiveOpenWithoutReadingItsDirectory();
};

void ArchiveListingTest::listsEntriesWithProgressInArchiveOrder() {
    FakeInstall install;
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 250; ++i) entries.push_back({"data/tables/t" + std::to_string(i) + ".txt", "x"});
    entries[5].name = "data/README";
    entries[6].name = "inner.MOB";
    test::WriteZip(install.nativeFile("A.mob"), entries);
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    DataTreeModel* model = window.treeModel();
    TreeNode* archive = ExpandTopAndFind(window, "A.mob");
    QVERIFY(archive);

    TextRecorder recorder(window.dataTree(), model, archive);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    window.tree()->expand(model->IndexFromNode(archive));
    QTRY_VERIFY(Listed(window, archive));

    const std::vector<std::string> expected = {"A.mob - Loading... (0 / 250)", "A.mob - Loading... (100 / 250)",
                                               "A.mob - Loading... (200 / 250)", "A.mob"};
    if (recorder.texts != expected) {
        for (const std::string& text : recorder.texts) qWarning("%s", text.c_str());
    }
    QCOMPARE(recorder.texts, expected);
    // The progress is shown, never taken into paths: an entry opened while the
    // archive is listed is found in it.
    const std::vector<std::string> paths(expected.size(), install.gamePath("A.mob"));
    QCOMPARE(recorder.paths, paths);
    QCOMPARE(archive->children.size(), std::size_t(250));
    for (int i = 0; i < 250; ++i) {
        std::string name = entries[static_cast<std::size_t>(i)].name;
        std::replace(name.begin(), name.end(), '/', '\\');
        QCOMPARE(archive->children[static_cast<std::size_t>(i)]->text, name);
    }
    // The placeholder rule: no extension, or an archive's extension.
    QVERIFY(archive->children[5]->HasPlaceholderOnly());
    QVERIFY(archive->children[6]->HasPlaceholderOnly());
    QVERIFY(archive->children[7]->children.empty());
}

void ArchiveListingTest::skipsFolderEntriesAndKeepsTheButtonOfAnEmptyArchive() {
    FakeInstall install;
    test::WriteZip(install.nativeFile("F.mob"),
                   {{"data/", "", test::kFixtureDosTime, false}, {"data/ships.txt", "s"}, {"data/sub/", ""}});
    test::WriteZip(install.nativeFile("E.mob"), {});
    install.writeFile(QStringLiteral("broken.mob"), "not a zip");
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    DataTreeModel* model = window.treeModel();
    TreeNode* folders = ExpandTopAndFind(window, "F.mob");
    TreeNode* empty = ChildNamed(model->Root()->children.front().get(), "E.mob");
    TreeNode* broken = ChildNamed(model->Root()->children.front().get(), "broken.mob");
    QVERIFY(folders && empty && broken);
    // Expanded one right after the other, each is listed under its own item.
    for (TreeNode* item : {folders, empty, broken}) window.tree()->expand(model->IndexFromNode(item));
    QTRY_VERIFY(Listed(window, folders) && Listed(window, empty));

    QCOMPARE(folders->children.size(), std::size_t(1));
    QCOMPARE(folders->children.front()->text, std::string("data\\ships.txt"));
    QVERIFY(empty->children.empty());
    QVERIFY(model->hasChildren(model->IndexFromNode(empty)));
    // An archive that does not open is left alone: no children, no button.
    QTRY_VERIFY(!window.dataTree()->IsListing());
    QCOMPARE(broken->text, std::string("broken.mob"));
    QVERIFY(!model->hasChildren(model->IndexFromNode(broken)));
}

void ArchiveListingTest::anEmptyArchiveKeepsItsButtonThroughLaterLayouts() {
    FakeInstall install;
    test::WriteZip(install.nativeFile("E.mob"), {});
    install.makeFolder(QStringLiteral("Folder/Inner"));
    install.writeFile(QStringLiteral("file.txt"), "x");
    for (int i = 0; i < 3; ++i) install.writeFile(QStringLiteral("Folder/f%1.txt").arg(i), "x");
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DataTreeModel* model = window.treeModel();
    QTreeView* tree = window.tree();
    TreeNode* empty = ExpandTopAndFind(window, "E.mob");
    TreeNode* folder = ChildNamed(TopItem(window), "Folder");
    TreeNode* file = ChildNamed(TopItem(window), "file.txt");
    QVERIFY(empty && folder && file);
    tree->expand(model->IndexFromNode(empty));
    QTRY_VERIFY(Listed(window, empty));

    // The branch area's button of a row: drawn pixels that differ from its background.
    const auto hasButton = [&](TreeNode* node) {
        const QModelIndex index = model->IndexFromNode(node);
        const QRect row = tree->visualRect(index);
        if (!row.isValid() || !tree->viewport()->rect().intersects(row)) return false;
        const QImage image = tree->viewport()->grab().toImage();
        const QRect button(row.left() - tree->indentation(), row.top(), tree->indentation(), row.height());
        const QRgb background = image.pixel(button.topLeft());
        for (int y = button.top(); y <= button.bottom(); ++y)
            for (int x = button.left(); x <= button.right(); ++x)
                if (image.pixel(x, y) != background) return true;
        return false;
    };
    QVERIFY(!hasButton(file));
    QVERIFY(hasButton(folder));
    QVERIFY(hasButton(empty));

    tree->expand(model->IndexFromNode(folder));  // another folder expands
    QVERIFY(tree->isExpanded(model->IndexFromNode(empty)));
    QVERIFY(hasButton(empty));
    tree->collapse(model->IndexFromNode(folder));
    QVERIFY(hasButton(empty));
    tree->expand(model->IndexFromNode(folder));
    tree->scrollToBottom();
    tree->scrollToTop();
    QVERIFY(hasButton(empty));
    window.resize(window.width() + 40, window.height() - 40);
    QCoreApplication::processEvents();
    QVERIFY(hasButton(empty));

    // A click on the button collapses the archive like any other; it keeps its button.
    const QRect row = tree->visualRect(model->IndexFromNode(empty));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - tree->indentation() / 2, row.center().y()));
    QVERIFY(!tree->isExpanded(model->IndexFromNode(empty)));
    QVERIFY(hasButton(empty));
}

void ArchiveListingTest::closingDuringALargeListingIsSafe_data() {
    QTest::addColumn<int>("moment");
    QTest::addColumn<bool>("closeFirst");
    const char* moments[] = {"before the first batch", "after the first batch", "while a full batch waits"};
    for (int moment = 0; moment < 3; ++moment) {
        QTest::addRow("%s, closed then destroyed", moments[moment]) << moment << true;
        QTest::addRow("%s, destroyed", moments[moment]) << moment << false;
    }
}

void ArchiveListingTest::closingDuringALargeListingIsSafe() {
    QFETCH(int, moment);
    QFETCH(bool, closeFirst);
    FakeInstall install;
    std::filesystem::copy_file(BigArchive(), install.nativeFile("big.mob"));
    std::filesystem::copy_file(BigArchive(), install.nativeFile("big2.mob"));
    QTemporaryDir scratch;
    // Declared before the window, which joins its workers as it goes.
    std::promise<void> waiting;
    std::atomic<bool> told{false};
    auto window = std::make_unique<CBrowserDlg>(scratch.path().toStdString());
    window->dataTree()->SetWaitObserver([&] {
        if (!told.exchange(true)) waiting.set_value();
    });
    DataTreeModel* model = window->treeModel();
    TreeNode* big = ExpandTopAndFind(*window, "big.mob");
    TreeNode* big2 = ChildNamed(TopItem(*window), "big2.mob");
    QVERIFY(big && big2);
    window->tree()->expand(model->IndexFromNode(big));
    window->tree()->expand(model->IndexFromNode(big2));
    QVERIFY(window->dataTree()->IsListing());

    // The first batch of two 40,000-entry archives: slow under the thread sanitizer on a busy machine.
    if (moment == 1) QTRY_VERIFY_WITH_TIMEOUT(!big->children.empty() || !big2->children.empty(), 30000);
    if (moment == 2) waiting.get_future().wait();
    if (closeFirst) {
        window->reject();
        QVERIFY(!window->isVisible());
        // Closing stopped every worker and waited for it.
        QVERIFY(!window->dataTree()->IsListing());
    }
    window.reset();
    // Wake-ups the stopped workers posted find nothing left to run.
    QCoreApplication::processEvents();
}

void ArchiveListingTest::showEntryExtractsAnArchiveEntry() {
    FakeInstall install;
    test::WriteZip(install.nativeFile("A.mob"),
                   {{"data/ships.txt", "ShipTable"}, {"../evil.txt", "evil"}, {"pic.bmp", "not a picture"}});
    install.writeFile(QStringLiteral("loose.txt"), "loose");
    QTemporaryDir scratch;
    const std::string scratchFolder = scratch.path().toStdString();
    CBrowserDlg window(scratchFolder);
    DataTreeModel* model = window.treeModel();
    TreeNode* archive = ExpandTopAndFind(window, "A.mob");
    QVERIFY(archive);
    window.tree()->expand(model->IndexFromNode(archive));
    QTRY_VERIFY(Listed(window, archive));
    QCOMPARE(archive->children.size(), std::size_t(3));

    window.ShowEntry(ChildNamed(archive, "data\\ships.txt"));
    QCOMPARE(window.currentPath(), install.gamePath("A.mob\\data\\ships.txt"));
    QFile extracted(scratch.path() + QStringLiteral("/data/ships.txt"));
    QVERIFY(extracted.open(QIODevice::ReadOnly));
    QCOMPARE(extracted.readAll(), QByteArray("ShipTable"));
    extracted.close();  // Windows writes no file another has open

    std::string local;
    QVERIFY(window.ExtractEntry(install.gamePath("A.mob\\data\\ships.txt"), local));
    QCOMPARE(local, scratchFolder + "\\data\\ships.txt");
    QVERIFY(!window.ExtractEntry(install.gamePath("A.mob\\missing.txt"), local));
    QVERIFY(!window.ExtractEntry(install.gamePath("loose.txt"), local));

    // A name reaching out of the scratch folder is listed, never extracted, never made current.
    window.ShowEntry(ChildNamed(archive, "..\\evil.txt"));
    QCOMPARE(window.currentPath(), install.gamePath("A.mob\\data\\ships.txt"));
    QVERIFY(!QFile::exists(scratch.path() + QStringLiteral("/../evil.txt")));

    // Extracted but shown by no viewer: still the current path; nothing is shown.
    window.ShowEntry(ChildNamed(archive, "pic.bmp"));
    QCOMPARE(window.currentPath(), install.gamePath("A.mob\\pic.bmp"));
    QCOMPARE(window.viewMode(), ViewMode::None);

    // A loose file is read where it is; nothing more is extracted.
    const QStringList before = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    window.ShowEntry(ChildNamed(model->Root()->children.front().get(), "loose.txt"));
    QCOMPARE(window.currentPath(), install.gamePath("loose.txt"));
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

    // The archive item itself and a folder-like item show nothing and keep the current path.
    window.ShowEntry(archive);
    QCOMPARE(window.currentPath(), install.gamePath("loose.txt"));
    QCOMPARE(window.viewMode(), ViewMode::None);
}

// The window keeps the index its listing read: showing one entry after
// another reads the directory no more, until the archive file changes or F5
// reads the folders again.
void ArchiveListingTest::entriesOfAListedArchiveOpenWithoutReadingItsDirectory() {
    FakeInstall install;
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 300; ++i) entries.push_back({"data/t" + std::to_string(i) + ".txt", "table"});
    test::WriteZip(install.nativeFile("A.mob"), entries);
    QTemporaryDir scratch;
    CBrowserDlg window(scratch.path().toStdString());
    TreeNode* archive = ExpandTopAndFind(window, "A.mob");
    QVERIFY(archive);
    window.tree()->expand(window.treeModel()->IndexFromNode(archive));
    QTRY_VERIFY(Listed(window, archive));
    QTRY_VERIFY(!window.dataTree()->IsListing());  // the marks' workers too

    const std::uint64_t listed = CArchiveIndex::DirectoriesRead();
    for (const char* name : {"data\\t299.txt", "data\\t0.txt", "data\\t150.txt"}) {
        window.ShowEntry(ChildNamed(archive, name));
        QCOMPARE(window.currentPath(), install.gamePath("A.mob\\") + std::string(name));
    }
    QCOMPARE(CArchiveIndex::DirectoriesRead(), listed);

    // Rewritten with other contents (another size): read again, once.
    entries[0].data = "changed table";
    test::WriteZip(install.nativeFile("A.mob"), entries);
    for (const char* name : {"data\\t0.txt", "data\\t1.txt"}) window.ShowEntry(ChildNamed(archive, name));
    QCOMPARE(CArchiveIndex::DirectoriesRead(), listed + 1);
    QFile extracted(scratch.path() + QStringLiteral("/data/t0.txt"));
    QVERIFY(extracted.open(QIODevice::ReadOnly));
    QCOMPARE(extracted.readAll(), QByteArray("changed table"));

    // F5 drops the kept indexes: the directory is read again (by the marks'
    // workers or by the next entry shown), and then kept once more.
    window.dataTree()->Refresh();
    QTRY_VERIFY(!window.dataTree()->IsListing());
    window.ShowEntry(ChildNamed(archive, "data\\t2.txt"));
    const std::uint64_t refreshed = CArchiveIndex::DirectoriesRead();
    QVERIFY(refreshed > listed + 1);
    window.ShowEntry(ChildNamed(archive, "data\\t3.txt"));
    QCOMPARE(CArchiveIndex::DirectoriesRead(), refreshed);
}

QTEST_MAIN(ArchiveListingTest)
#include "archive_listing_test.moc"
