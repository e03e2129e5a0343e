#pragma once
// CModActions: the window's mod packages. "Make a mod package..." packs the
// loose files that differ from their originals; "Install mod package..."
// shows what the package will add, replace and leave alone before it does
// anything; the Mods panel lists the installed packages and uninstalls
// them. Opening a data folder first finishes (or rolls back) an operation a
// kill cut short there. Work on disk runs on a worker while the window waits
// behind a progress dialog; the tree is read again after, with its marks of
// the files installed packages put there.

#include "core/mods/mod_manifest.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <string>

namespace velquor {

class CModsHost;
class CModsPanel;

class CModActions : public QObject {
    Q_OBJECT
public:
    // window: the parent of the boxes and dialogs; host: the data folder's view in it.
    CModActions(QWidget* window, CModsHost* host);

    // The window shows a data folder (anew): what a kill cut short there is
    // finished first, then the installed packages are read and marked.
    void OpenedDataFolder();
    // F5: the installed packages read again, as another program may have changed them.
    void ReadAgain();

    // The window's entries: the file asked for, then the work done.
    void OnMakePackage();
    void OnInstallPackage();
    // Shows the Mods panel.
    void OnShowMods();

    // The entries' work once their file is chosen (a native path). Each says
    // what it did in a report, or what went wrong in a box, and returns
    // false when nothing was done.
    bool MakePackage(const QString& zipPath);
    // Asks first, showing what the install will do.
    bool InstallPackage(const QString& packagePath);
    // Asks first, naming the files it takes out.
    bool Uninstall(const std::string& name);

    // The installed packages, as last read.
    const ModManifest& installed() const { return m_installed; }
    CModsPanel* modsPanel() const { return m_panel; }

signals:
    // The installed packages were read again.
    void installedChanged();

private:
    // Reads the installed packages (finishing what was cut short) and marks
    // the tree; false after a box saying why it cannot.
    bool ReadInstalled();
    // After an install or uninstall: the tree and the document shown read again.
    void Reload();
    std::string DataFolder() const;
    // The package file to write, or to install; empty when the user cancels.
    QString AskPackagePath(bool toWrite);

    QWidget* m_window;
    CModsHost* m_host;
    CModsPanel* m_panel = nullptr;  // made when first shown
    ModManifest m_installed;
    QString m_lastFolder;  // where the last package was chosen
};

}  // namespace velquor
