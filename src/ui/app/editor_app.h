#pragma once
// CEditorApp: the application object. It reads the command line, runs the
// main window modally and, once the window has gone, removes the scratch folder.

#include "core/platform/scratch_folder.h"

#include <QApplication>

#include <memory>
#include <string>

namespace velquor {

class CEditorApp : public QApplication {
    Q_OBJECT
public:
    // Qt takes its own options out of argc and argv; the rest is the
    // program's command line (velquor [FOLDER]).
    CEditorApp(int& argc, char** argv);

    // Runs the main window until it closes. Always false: there is no loop after it.
    bool InitInstance();
    // Removes the scratch folder; the process's exit code.
    int ExitInstance();

    // The install folder named on the command line (a native path); empty when none.
    const std::string& commandLineFolder() const { return m_commandLineFolder; }
    // What is wrong with the command line; empty when it is good.
    const std::string& commandLineError() const { return m_commandLineError; }

private:
    std::unique_ptr<ScratchFolder> m_scratchFolder;
    std::string m_commandLineFolder;
    std::string m_commandLineError;
};

}  // namespace velquor
