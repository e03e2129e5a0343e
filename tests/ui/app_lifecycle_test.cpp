// The application's whole run: the scratch folder exists while the window is
// open and is gone, with what was extracted into it, once the window closes.
// The window is no modal one, so the search window takes input beside it.

#include "ui/app/browser_dlg.h"
#include "ui/app/editor_app.h"
#include "ui/editing/message_boxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// The scratch folders there are, as full paths: one of each run's own, in
// $TMPDIR, or in C:\VelquorTemp on Windows.
QStringList ScratchFolders(const QString& tmp) {
#ifdef _WIN32
    Q_UNUSED(tmp);
    const QString parent = QStringLiteral("C:/VelquorTemp");
    const QStringList names = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
#else
    const QString parent = tmp;
    const QStringList names = QDir(tmp).entryList({QStringLiteral("velquor-*")}, QDir::Dirs);
#endif
    QStringList folders;
    for (const QString& name : names) folders << parent + QLatin1Char('/') + name;
    return folders;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    qputenv("WINEPREFIX", (tmp.path() + QStringLiteral("/no-prefix")).toLocal8Bit());
    velquor::SetMessageHandler([](const QString&, const QString&, velquor::MessageKind) {});

    velquor::CEditorApp app(argc, argv);
    QStringList scratchFolders;
    bool searchBlocked = true;
    QTimer::singleShot(0, [&] {
        scratchFolders = ScratchFolders(tmp.path());
        if (scratchFolders.size() == 1) {
            QDir().mkpath(scratchFolders[0] + QStringLiteral("/Data/Tables"));
            QFile file(scratchFolders[0] + QStringLiteral("/Data/Tables/a.txt"));
            if (file.open(QIODevice::WriteOnly)) file.write("extracted");
        }
        velquor::CBrowserDlg* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<velquor::CBrowserDlg*>(widget); found && found->isVisible()) window = found;
        if (!window) return;
        window->OnSearch();
        searchBlocked = QApplication::activeModalWidget() != nullptr;
        window->reject();
    });
    if (app.InitInstance()) {
        std::fprintf(stderr, "InitInstance must give false\n");
        return 1;
    }
    app.ExitInstance();

    if (scratchFolders.size() != 1) {
        std::fprintf(stderr, "expected one scratch folder while the window was open, saw %lld\n",
                     static_cast<long long>(scratchFolders.size()));
        return 1;
    }
    if (QDir(scratchFolders[0]).exists()) {
        std::fprintf(stderr, "the scratch folder is still there after exit\n");
        return 1;
    }
    if (searchBlocked) {
        std::fprintf(stderr, "the window ran modally: the search window beside it took no input\n");
        return 1;
    }
    std::printf("scratch folder made and removed\n");
    return 0;
}
