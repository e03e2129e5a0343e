#pragma once
// CEditorApp: the application object. It runs the main window modally and,
// once the window has gone, removes the scratch folder.

#include "platform/scratch_folder.h"

#include <QApplication>

#include <memory>

namespace velquor {

class CEditorApp : public QApplication {
    Q_OBJECT
public:
    CEditorApp(int& argc, char** argv);

    // Runs the main window until it closes. Always false: there is no loop after it.
    bool InitInstance();
    // Removes the scratch folder; the process's exit code.
    int ExitInstance();

private:
    std::unique_ptr<ScratchFolder> m_scratchFolder;
};

}  // namespace velquor
