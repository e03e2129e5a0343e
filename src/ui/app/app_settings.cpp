/*
 * Wraps one QSettings INI file, either the per-user Velquor file or a named one, and maps the
 * remembered values onto fixed keys. Each getter reads and each setter writes through the same
 * QSettings object; sync flushes it and reports whether the write worked.
 */
#include "ui/app/app_settings.h"

#include <QFile>
#include <QSettings>

namespace velquor {
namespace {

// velquor-cli reads this one key from the file: see src/cli/cli_settings.cpp.
const QString kInstallFolderKey = QStringLiteral("game/folder");
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kSplitterKey = QStringLiteral("window/splitter");

}  // namespace

CAppSettings::CAppSettings()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velquor"),
                                             QStringLiteral("Velquor"))) {}

CAppSettings::CAppSettings(const QString& fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

CAppSettings::~CAppSettings() = default;

std::string CAppSettings::installFolder() const {
    // QFile::encodeName turns the stored QString back into the platform's file name bytes,
    // mirroring decodeName in setInstallFolder.
    return QFile::encodeName(m_settings->value(kInstallFolderKey).toString()).toStdString();
}

void CAppSettings::setInstallFolder(const std::string& nativeFolder) {
    m_settings->setValue(kInstallFolderKey, QFile::decodeName(QByteArray::fromStdString(nativeFolder)));
}

QByteArray CAppSettings::windowGeometry() const { return m_settings->value(kGeometryKey).toByteArray(); }

void CAppSettings::setWindowGeometry(const QByteArray& geometry) { m_settings->setValue(kGeometryKey, geometry); }

QByteArray CAppSettings::splitterState() const { return m_settings->value(kSplitterKey).toByteArray(); }

void CAppSettings::setSplitterState(const QByteArray& state) { m_settings->setValue(kSplitterKey, state); }

bool CAppSettings::sync() {
    m_settings->sync();
    // The status is checked after sync so that a failed write is reported, not just queued.
    return m_settings->status() == QSettings::NoError;
}

QString CAppSettings::fileName() const { return m_settings->fileName(); }

}  // namespace velquor
