// Drives the main window to a telling view of the sample data, as a user
// would: the data folder expanded down to the sample archive, the archive
// listed, a table document selected. Then it saves a screenshot of the screen.
// Usage: velquor-demo <screenshot.png> [entry of the sample archive to show]

#include "core/platform/scratch_folder.h"
#include "ui/app/browser_dlg.h"
#include "ui/browser/data_tree_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTreeView>

#include <cstdio>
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
