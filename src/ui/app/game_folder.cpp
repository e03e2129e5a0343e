/*
 * Wraps the core install-folder search for the window. LocateGameFolder and ChooseGameFolder both
 * switch path mapping to the folder's Wine prefix; choosing also stores the folder in settings and
 * syncs them at once. ForgetChosenGameFolder clears that setting before searching again, so the
 * remembered folder takes no part in the search. The remaining functions only build texts and a
 * dialog start folder from an InstallFolder.
 */
#include "ui/app/game_folder.h"

#include "core/platform/wine_prefix.h"
#include "ui/app/app_settings.h"
#include "ui/platform/shown_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velquor {
namespace {

QString NativeText(const std::string& nativeFolder) { return ShownPath(nativeFolder); }

// Example: "Open game folder..." followed by the key in the platform's native text, in
// parentheses.
QString HowToChoose() {
    return QStringLiteral("\"%1\" (%2)")
        .arg(QString::fromLatin1(kOpenGameFolderText), OpenGameFolderKey().toString(QKeySequence::NativeText));
}

}  // namespace

QKeySequence OpenGameFolderKey() { return QKeySequence(kOpenGameFolderKey); }

InstallFolder LocateGameFolder(const std::string& commandLineFolder, const CAppSettings& settings) {
    InstallFolderRequest request;
    request.commandLineFolder = commandLineFolder;
    request.rememberedFolder = settings.installFolder();
    InstallFolder found = FindInstallFolder(request);
    UseWinePrefix(found.winePrefix);
    return found;
}

std::optional<InstallFolder> ChooseGameFolder(const QString& nativeFolder, CAppSettings& settings, QString& error) {
    // encodeName turns the Qt path into the local 8-bit file name encoding used by the core.
    const std::string native = QFile::encodeName(nativeFolder).toStdString();
    std::optional<InstallFolder> chosen = NativeInstallFolder(native, InstallFolderSource::Settings);
    // Returns before UseWinePrefix and the settings write, so nothing changes on failure.
    if (!chosen) {
        error = QStringLiteral("Velquor cannot use %1 as the game folder: a name in its path holds a backslash.")
                    .arg(nativeFolder);
        return std::nullopt;
    }
    UseWinePrefix(chosen->winePrefix);
    settings.setInstallFolder(chosen->nativeFolder);
    settings.sync();
    return chosen;
}

InstallFolder ForgetChosenGameFolder(CAppSettings& settings) {
    settings.setInstallFolder({});
    settings.sync();
    return LocateGameFolder({}, settings);
}

QString GameFolderDialogStart(const InstallFolder& folder) {
    QString path = QDir::fromNativeSeparators(ShownPath(folder.nativeFolder));
    // Walks up one component at a time until it finds an existing folder. Example: missing
    // "C:/Games/Moo3" and "C:/Games" go to "C:/". If that is not a folder either, the path is
    // cleared and the home folder is used.
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // A drive's root keeps its slash: "C:" alone names the drive's current folder.
        const bool driveRoot = slash == 2 && path.at(1) == QLatin1Char(':');
        path = slash < 0 ? QString() : slash == 0 || driveRoot ? path.left(slash + 1) : path.left(slash);
        // A root that is not a folder would stay "/" or "C:/" after each step and loop forever;
        // clearing it ends the walk.
        if (path.endsWith(QLatin1Char('/')) && !QFileInfo(path).isDir()) path.clear();
    }
    return path.isEmpty() ? QDir::homePath() : path;
}

QString MissingInstallFolderText(const InstallFolder& folder) {
    return QString::fromLatin1(kMissingInstallFolderMessage) + QStringLiteral("\n\n") +
           QStringLiteral("Velquor uses the default folder: %1").arg(NativeText(folder.nativeFolder)) +
           QStringLiteral("\n\nTo use another, choose ") + HowToChoose() +
           QStringLiteral(", or start Velquor with the folder: velquor FOLDER");
}

QString GameFolderStatusText(const InstallFolder& folder) {
    const QString native = NativeText(folder.nativeFolder);
    // A missing folder is reported before a missing GameDataSets folder, since the second check
    // means nothing without the first.
    if (!folder.folderExists)
        return QStringLiteral("The game folder %1 does not exist: choose one with %2").arg(native, HowToChoose());
    if (!folder.hasDataFolder)
        return QStringLiteral("%1 holds no GameDataSets folder: choose the game folder with %2")
            .arg(native, HowToChoose());
    return {};
}

}  // namespace velquor
