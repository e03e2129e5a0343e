#include "app/editor_app.h"

#include "app/browser_dlg.h"
#include "platform/scratch_folder.h"

namespace velquor {

CEditorApp::CEditorApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Velquor"));
    setApplicationDisplayName(QStringLiteral("Velquor"));
    setApplicationVersion(QStringLiteral("0.0.9.1"));
}

bool CEditorApp::InitInstance() {
    // Made before the window so entries can be extracted; removed once it has gone.
    m_scratchFolder = std::make_unique<ScratchFolder>();
    {
        CBrowserDlg window(m_scratchFolder->Path());
        window.exec();
    }  // the window, its grids and its workers are gone here
    return false;
}

int CEditorApp::ExitInstance() {
    if (m_scratchFolder) m_scratchFolder->Remove();
    return 0;
}

}  // namespace velquor
