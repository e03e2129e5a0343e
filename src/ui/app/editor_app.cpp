#include "ui/app/editor_app.h"

#include "core/app/command_line.h"
#include "core/platform/program_version.h"
#include "core/platform/scratch_folder.h"
#include "ui/app/browser_dlg.h"

#include <QEventLoop>

#include <vector>

namespace velquor {

CEditorApp::CEditorApp(int& argc, char** argv) : QApplication(argc, argv) {
    // The name only, not a display name: with one, Qt adds " — Velquor" to
    // every window title on Linux, after the "Velquor - <file>" the window sets.
    setApplicationName(QStringLiteral("Velquor"));
    setApplicationVersion(QString::fromLatin1(ProgramVersion()));
    const AppCommandLine line = ParseAppCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.command == AppCommand::Bad) m_commandLineError = line.error;
    else m_commandLineFolder = line.folder;
}

bool CEditorApp::InitInstance() {
    // Made before the window so entries can be extracted; removed once it has gone.
    m_scratchFolder = std::make_unique<ScratchFolder>();
    {
        CBrowserDlg window(m_scratchFolder->Path(), m_commandLineFolder);
        // Run as an ordinary window, not a modal one: a modal window would
        // keep every other window of the program (the search's, a window of
        // its own) from taking keys and clicks.
        QEventLoop loop;
        QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
        window.show();
        loop.exec();
    }  // the window, its grids and its workers are gone here
    return false;
}

int CEditorApp::ExitInstance() {
    if (m_scratchFolder) m_scratchFolder->Remove();
    return 0;
}

}  // namespace velquor
