// Drives the main window to a telling view of the sample data, as a user
// would: the data folder expanded down to the sample archive, the archive
// listed, a table document selected. Then it saves a screenshot of the screen.
// Usage: velquor-demo <screenshot.png> [entry of the sample archive to show]
// With VELQUOR_DEMO_LAYOUT set to a file name, it also writes there where on
// the screen the tree and the shown grid are and how many rows each shows, for
// a check of the screenshot, and waits for "<that file>.done" before it goes on.

#include "core/platform/scratch_folder.h"
#include "ui/app/browser_dlg.h"
#include "ui/browser/data_tree_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using velquor::CBrowserDlg;
using velquor::TreeNode;

void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Waits until the item has a child with this text, expanding it first.
TreeNode* OpenChild(CBrowserDlg& window, TreeNode* parent, const std::string& text, int waitMs) {
    auto* model = window.treeModel();
    window.tree()->expand(model->IndexFromNode(parent));
    QElapsedTimer timer;
    timer.start();
    do {
        for (const auto& child : parent->children)
            if (child->text == text) return child.get();
        Settle(30);
    } while (timer.elapsed() < waitMs);
    return nullptr;
}

// One line per view: its name, its viewport's place on the screen (x y width
// height) and the number of rows it holds.
void WriteLayout(CBrowserDlg& window, const char* fileName) {
    QFile file(QString::fromLocal8Bit(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    const auto line = [&](const char* name, QAbstractItemView* view, int rows) {
        const QWidget* viewport = view->viewport();
        const QPoint at = viewport->mapToGlobal(QPoint(0, 0));
        file.write(QString("%1 %2 %3 %4 %5 %6\n")
                       .arg(name)
                       .arg(at.x())
                       .arg(at.y())
                       .arg(viewport->width())
                       .arg(viewport->height())
                       .arg(rows)
                       .toUtf8());
    };
    int treeRows = 0;
    for (QModelIndex index = window.tree()->indexAt(QPoint(1, 1)); index.isValid();
         index = window.tree()->indexBelow(index))
        ++treeRows;
    line("tree", window.tree(), treeRows);
    for (QTableView* grid : window.findChildren<QTableView*>())
        if (grid->isVisible() && grid->model()) line("table", grid, grid->model()->rowCount());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: velquor-demo <screenshot.png> [entry]\n");
        return 2;
    }
    const std::string entryName = argc == 3 ? argv[2] : "Data\\Tables\\Ships.txt";
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velquor"));
    velquor::ScratchFolder scratch;
    int status = 0;
    {
        CBrowserDlg window(scratch.Path());
        window.move(20, 20);
        window.show();
        Settle(300);

        TreeNode* item = window.treeModel()->Root();
        for (const char* step : {"GameDataSets", "Orion", "GameData", "Common", "Data.mob"}) {
            item = OpenChild(window, item, step, 3000);
            if (!item) break;
        }
        // The archive lists on a worker; once its entries are in, show a table document.
        TreeNode* entry = item ? OpenChild(window, item, entryName, 5000) : nullptr;
        if (entry) {
            const QModelIndex index = window.treeModel()->IndexFromNode(entry);
            window.tree()->setCurrentIndex(index);
            window.tree()->scrollTo(index);
        } else if (item) {
            window.tree()->setCurrentIndex(window.treeModel()->IndexFromNode(item));
        }
        Settle(800);
        if (const char* layout = std::getenv("VELQUOR_DEMO_LAYOUT"); layout && *layout) {
            WriteLayout(window, layout);
            // A screenshot is taken from outside meanwhile; it says so with "<layout>.done".
            const QString done = QString::fromLocal8Bit(layout) + ".done";
            QElapsedTimer waited;
            waited.start();
            while (!QFile::exists(done) && waited.elapsed() < 60000) Settle(100);
        }

        const QPixmap shot = QApplication::primaryScreen()->grabWindow(0);
        if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "velquor-demo: cannot save %s\n", argv[1]);
            status = 1;
        }
        window.close();
    }
    scratch.Remove();
    return status;
}
