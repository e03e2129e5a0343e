#pragma once
// CAppSettings: what Velquor remembers between runs, in an INI file of its
// own: the install folder the user chose, and the window's geometry and
// splitter. velquor-cli reads the chosen folder from the same file.

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>

class QSettings;

namespace velquor {

class CAppSettings {
public:
    // The user's settings: Velquor/Velquor.ini in the user's configuration
    // folder (~/.config, or $XDG_CONFIG_HOME; %APPDATA% on Windows), or below
    // the folder that QSettings::setPath gives for IniFormat and UserScope.
    CAppSettings();
    // A settings file of its own.
    explicit CAppSettings(const QString& fileName);
    ~CAppSettings();
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;

    // The install folder the user chose, a native path; empty when none.
    std::string installFolder() const;
    void setInstallFolder(const std::string& nativeFolder);

    // What QWidget::saveGeometry and QSplitter::saveState give; empty when none.
    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);
    QByteArray splitterState() const;
    void setSplitterState(const QByteArray& state);

    // Writes what was set to the file now (it is written at destruction too);
    // false when the file cannot be written.
    bool sync();
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace velquor
