#pragma once
// Which game folder the window shows: found at start, or chosen by the user
// with "Open game folder...", and the texts that tell the user about it.

#include "core/platform/install_folder.h"

#include <QKeySequence>
#include <QString>

#include <optional>
#include <string>

namespace velquor {

class CAppSettings;

// The menu entry that chooses the game folder, and its key (Ctrl+O).
inline constexpr const char* kOpenGameFolderText = "Open game folder...";
inline constexpr QKeyCombination kOpenGameFolderKey = Qt::CTRL | Qt::Key_O;
QKeySequence OpenGameFolderKey();

// The install folder for this run: the folder given on the command line
// (empty when none), else the folder chosen before, else the registry or a
// Wine prefix, else the default. The folder's Wine prefix becomes the one
// that paths are mapped through.
InstallFolder LocateGameFolder(const std::string& commandLineFolder, const CAppSettings& settings);

// A folder the user picked (a native path): from now on paths are mapped for
// it and it is remembered in settings for the next start. Nothing, with the
// reason in error, when it cannot be used; then nothing changes.
std::optional<InstallFolder> ChooseGameFolder(const QString& nativeFolder, CAppSettings& settings, QString& error);

// "Use the game's registered folder": the folder chosen before is forgotten,
// and the install folder is looked up again without it.
inline constexpr const char* kUseRegisteredFolderText = "Use the game's registered folder";
InstallFolder ForgetChosenGameFolder(CAppSettings& settings);

// Where the folder dialog opens: the native folder in use, or the nearest
// folder above it that exists.
QString GameFolderDialogStart(const InstallFolder& folder);

// The missing-install-folder message: the fixed sentence, then the default
// folder in use and how to choose another.
QString MissingInstallFolderText(const InstallFolder& folder);

// A line for the status when the folder is missing or holds no GameDataSets;
// empty when all is well.
QString GameFolderStatusText(const InstallFolder& folder);

}  // namespace velquor
