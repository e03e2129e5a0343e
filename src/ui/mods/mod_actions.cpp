/*
 * Carries out the window's mod package commands: making a package from the data folder, previewing
 * and installing one, uninstalling an installed one, and reading which packages are installed.
 * Each piece of disk work goes through RunOnWorker, which keeps the window's thread in a local
 * event loop until a worker thread returns the result. The helpers in the unnamed namespace turn
 * those results into report and box text. m_installed holds the manifest from the last successful
 * read. Uninstall looks names up in it, and ReadInstalled passes its top mod per path to the tree
 * model. After an install or uninstall, Reload reads the manifest again, moves the tree's current
 * item to a node still on disk, and refreshes the tree and the shown entry.
 */
#include "ui/mods/mod_actions.h"

#include "core/gamedata/archive_paths.h"
#include "core/mods/mod_install.h"
#include "core/mods/mod_package.h"
#include "core/mods/mod_uninstall.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/safe_save.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"
#include "ui/editing/message_boxes.h"
#include "ui/mods/mods_host.h"
#include "ui/mods/mods_panel.h"
#include "ui/platform/qt_code_page.h"

#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <QTreeView>

#include <atomic>
#include <optional>
#include <thread>
#include <utility>

namespace velquor {
namespace {

// Runs work on a worker while the window waits: its events go on (the tree's
// listings, painting), but not the user's, and a progress dialog shows when
// the work takes more than a moment.
template <typename Work>
auto RunOnWorker(QWidget* window, const QString& label, Work work) -> decltype(work()) {
    // The empty cancel text gives no cancel button, and a 0..0 range shows a busy indicator rather
    // than a percentage. Window-modal blocks the window while the work runs.
    QProgressDialog progress(label, QString(), 0, 0, window);
    progress.setWindowModality(Qt::WindowModal);
    // A quick operation ends before the 400 ms pass, so no dialog flashes up.
    progress.setMinimumDuration(400);
    QEventLoop loop;
    // The result type need not be default-constructible, so it is held as an optional. The worker
    // fills it, and it is read only after join.
    std::optional<decltype(work())> result;
    // The worker only sets the flag: the window's thread looks at it, so no
    // Qt object is made on the worker and the result is handed over by it.
    std::atomic<bool> done{false};
    // The lambda refers to this frame's locals. They outlive the thread because join comes before
    // the return.
    std::thread worker([&] {
        result.emplace(work());
        done.store(true, std::memory_order_release);
    });
    // Polled every 10 ms instead of signalled from the worker. The loop quits on the first tick
    // after done is set.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done.load(std::memory_order_acquire)) loop.quit();
    });
    poll.start(10);
    // Timers, painting and queued events still run; keyboard and mouse input is held back until
    // the loop ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // By now done is true, so join only waits for the thread function to return, and result holds
    // a value.
    worker.join();
    return std::move(*result);
}

// Paths from the core are in the program's code page; this converts them for display.
QString Path(const std::string& path) { return FromCodePage(path); }

// Only the last path component, used in the short status line.
QString NativeName(const QString& path) { return QFileInfo(path).fileName(); }

// The package's files by what the install does with each, and its CHANGES.txt.
QString InstallPlanText(const InstallPreview& preview) {
    // Makes one pass over the plan and fills three sections with their counts; a section with no
    // files is left out. A Replace line names the installed package whose file it covers or, when
    // replacedMod is empty, says the differing loose copy is kept. Example: 2 adds and no replaces
    // or sames give "Adds (2):", two indented paths and a blank line.
    QString added, replaced, same;
    int adds = 0, replaces = 0, sames = 0;
    for (const InstallFilePlan& file : preview.files) {
        const QString line = QStringLiteral("    %1\n").arg(Path(file.path));
        switch (file.action) {
        case InstallFilePlan::Action::Add:
            added += line;
            ++adds;
            break;
        case InstallFilePlan::Action::Replace:
            replaced +=
                QStringLiteral("    %1    (%2)\n")
                    .arg(Path(file.path),
                         file.replacedMod.empty()
                             ? QStringLiteral("a loose copy that differs; kept in the mod store")
                             : QStringLiteral("the file of the installed package %1").arg(Path(file.replacedMod)));
            ++replaces;
            break;
        case InstallFilePlan::Action::Same:
            same += line;
            ++sames;
            break;
        }
    }
    QString text;
    if (adds) text += QStringLiteral("Adds (%1):\n%2\n").arg(adds).arg(added);
    if (replaces) text += QStringLiteral("Replaces (%1):\n%2\n").arg(replaces).arg(replaced);
    if (sames)
        text +=
            QStringLiteral("Leaves alone (%1), the loose copy there holds the same bytes:\n%2\n").arg(sames).arg(same);
    // The CHANGES.txt bytes are decoded as UTF-8, not through the code page as the paths are.
    if (!preview.changes.empty())
        text += QStringLiteral("The package's CHANGES.txt:\n\n") + QString::fromUtf8(preview.changes);
    return text;
}

// Gives one tab-separated line per file: the outcome word, the path, and for a kept or covered
// file where it went or which package covers it.
QString OutcomeLine(const ModFileOutcome& file) {
    const QString path = Path(file.path);
    switch (file.kind) {
    case ModFileOutcome::Kind::Added: return QStringLiteral("added\t%1").arg(path);
    case ModFileOutcome::Kind::Replaced: return QStringLiteral("replaced\t%1").arg(path);
    case ModFileOutcome::Kind::Same: return QStringLiteral("same\t%1").arg(path);
    case ModFileOutcome::Kind::Restored: return QStringLiteral("restored\t%1").arg(path);
    case ModFileOutcome::Kind::Removed: return QStringLiteral("removed\t%1").arg(path);
    case ModFileOutcome::Kind::Kept:
        return QStringLiteral("kept\t%1: changed since the package wrote it; your file is at %2")
            .arg(path, Path(file.keptAt));
    case ModFileOutcome::Kind::Covered:
        return QStringLiteral("covered\t%1: the file of %2 stays above it").arg(path, Path(file.coveredBy));
    }
    // Reached only when kind holds a value none of the cases name; the bare path is returned.
    return path;
}

QString OutcomesText(const ModOperationResult& result) {
    QString text;
    for (const ModFileOutcome& file : result.files) text += OutcomeLine(file) + QLatin1Char('\n');
    return text;
}

// Empty unless the read finished an operation that was cut short. Otherwise it names that
// operation in a line that goes before the rest of a message.
QString FinishedEarlierNote(const ModOperationResult& result) {
    return result.finishedEarlier.empty()
               ? QString()
               : QStringLiteral("The %1 that was cut short was finished first.\n").arg(Path(result.finishedEarlier));
}

// The files an uninstall keeps where they were, or moves aside, because the user changed them.
QString KeptNote(const ModOperationResult& result) {
    // Each entry starts with its own newline, so the note can follow a sentence directly, and it
    // stays empty when nothing was kept.
    QString note;
    for (const ModFileOutcome& file : result.files)
        if (file.kind == ModFileOutcome::Kind::Kept)
            note += QStringLiteral("\n%1 was changed since the package wrote it; it is kept at %2")
                        .arg(Path(file.path), Path(file.keptAt));
    return note;
}

}  // namespace

// Parented to window, so Qt deletes it together with the window.
CModActions::CModActions(QWidget* window, CModsHost* host) : QObject(window), m_window(window), m_host(host) {}

// Asked of the tree on each call, so it always follows the folder the tree shows now.
std::string CModActions::DataFolder() const { return m_host->dataTree()->DataFolderPath(); }

// The old manifest and tree marks are cleared first, so a missing folder or a failed read leaves
// no mods shown. installedChanged is emitted in every case, so the panel empties as well.
void CModActions::OpenedDataFolder() {
    m_installed = {};
    m_host->treeModel()->SetInstalledModFiles({});
    // A missing data folder is the folder status's to tell.
    if (PathExists(ToNativePath(DataFolder()))) ReadInstalled();
    emit installedChanged();
}

// Unlike OpenedDataFolder, a failed read keeps the previous manifest and marks, and the signal is
// emitted only after a successful read.
void CModActions::ReadAgain() {
    if (PathExists(ToNativePath(DataFolder())) && ReadInstalled()) emit installedChanged();
}

bool CModActions::ReadInstalled() {
    ModManifest manifest;
    const std::string data = DataFolder();
    // data is copied into the lambda. manifest is captured by reference and moved into m_installed
    // only when the result is ok.
    const ModOperationResult result = RunOnWorker(m_window, tr("Reading the installed mod packages..."),
                                                  [data, &manifest] { return ReadInstalledMods(data, manifest); });
    // A finished interrupted operation is reported even if the read then fails. The report comes
    // before the error box.
    if (!result.finishedEarlier.empty()) {
        ShowReport(m_window, tr("Mod packages"),
                   FinishedEarlierNote(result) + tr("The data folder is whole again.") + KeptNote(result),
                   OutcomesText(result));
    }
    if (!result.ok) {
        ShowMessageBox(m_window, tr("Cannot read the installed mod packages:\n%1").arg(Path(result.error)));
        return false;
    }
    m_installed = std::move(manifest);
    m_host->treeModel()->SetInstalledModFiles(m_installed.TopModByPath());
    return true;
}

// ReadInstalled's return value is ignored: installedChanged is emitted and the tree is refreshed
// even if the read failed.
void CModActions::Reload() {
    ReadInstalled();
    emit installedChanged();
    CDataTree* tree = m_host->dataTree();
    DataTreeModel* model = tree->model();
    // A loose file the operation removed (and the folders it made) leaves the
    // tree: the nearest folder still on disk becomes current instead. Entries
    // of archives are not the operation's.
    const TreeNode* current = model->NodeFromIndex(m_host->tree()->currentIndex());
    // Walks up until the node is the root, has a parent whose name is an archive name, or still
    // exists on disk. Example: a removed file whose new folder was removed too ends on the nearest
    // folder still present.
    const TreeNode* kept = current;
    while (kept && kept != model->Root() && !(kept->parent && IsArchiveName(kept->parent->text)) &&
           !PathExists(ToNativePath(tree->BuildItemPath(kept))))
        kept = kept->parent;
    // The current item is moved before Refresh rebuilds the tree.
    if (kept != current) m_host->tree()->setCurrentIndex(model->IndexFromNode(kept));
    tree->Refresh();
    // The document shown may be a file the operation wrote.
    const QModelIndex shown = m_host->tree()->currentIndex();
    // The entry is shown again only while a document is open (currentPath not empty), so its
    // contents are read from disk anew.
    if (shown.isValid() && !m_host->currentPath().empty()) m_host->ShowEntry(model->NodeFromIndex(shown));
}

// One remembered folder serves both dialogs: saving proposes mod.zip there, and opening starts
// there. The folder of any chosen file is remembered; a cancel keeps the old one.
QString CModActions::AskPackagePath(bool toWrite) {
    const QString filter = tr("Mod packages (*.zip)");
    const QString path =
        toWrite ? QFileDialog::getSaveFileName(
                      m_window, tr("Make a Mod Package"),
                      m_lastFolder.isEmpty() ? QString() : m_lastFolder + QStringLiteral("/mod.zip"), filter)
                : QFileDialog::getOpenFileName(m_window, tr("Install Mod Package"), m_lastFolder, filter);
    if (!path.isEmpty()) m_lastFolder = QFileInfo(path).absolutePath();
    return path;
}

void CModActions::OnMakePackage() {
    if (const QString path = AskPackagePath(true); !path.isEmpty()) MakePackage(path);
}

bool CModActions::MakePackage(const QString& zipPath) {
    // A refusal to drop unsaved edits stops before any disk work.
    if (!m_host->ConfirmDiscardEdits()) return false;
    const std::string data = DataFolder();
    // The core takes paths in the local file-name encoding.
    const std::string target = QFile::encodeName(zipPath).toStdString();
    std::string writeError;
    ModOperationResult finished;
    const ModPackage package = RunOnWorker(m_window, tr("Making the mod package..."), [&] {
        ModManifest manifest;
        // Packed from the data folder as it is once what a kill cut short is finished.
        finished = ReadInstalledMods(data, manifest);
        // A failed read becomes a failed package carrying its error, so the single ok check below
        // covers both.
        if (!finished.ok) return ModPackage{false, finished.error, {}, {}, {}};
        ModPackage made = MakeModPackage(data, false);
        // Through a file beside it, so that a failed write leaves an older package whole.
        if (made.ok && !SaveFileReplacing(target, made.zipBytes, writeError)) made.ok = false;
        return made;
    });
    if (!package.ok) {
        const QString why = writeError.empty() ? Path(package.error) : QString::fromStdString(writeError);
        ShowMessageBox(m_window, tr("Could not make the mod package %1:\n%2").arg(zipPath, why), MessageKind::Error);
        return false;
    }
    QString packed, leftOut;
    int packedCount = 0, leftOutCount = 0;
    // Each file goes to the packed list or the left-out list, and new files are tagged. Example: 3
    // packed and 1 left out give "Packed (3):" and then "Left out, equal to their originals (1):".
    for (const PackedFile& file : package.files) {
        const QString what = file.state == PackedFile::State::New ? QStringLiteral("    (new file)") : QString();
        (file.packed ? packed : leftOut) += QStringLiteral("    %1%2\n").arg(Path(file.path), what);
        ++(file.packed ? packedCount : leftOutCount);
    }
    QString details = QStringLiteral("Packed (%1):\n%2").arg(packedCount).arg(packed);
    if (leftOutCount)
        details += QStringLiteral("\nLeft out, equal to their originals (%1):\n%2").arg(leftOutCount).arg(leftOut);
    const QString summary =
        tr("%1 holds %2 files and CHANGES.txt.").arg(zipPath).arg(packedCount) +
        (leftOutCount ? tr(" %1 loose copies equal to their originals are left out.").arg(leftOutCount) : QString());
    // finished comes from the read done on the worker before packing, so the report names any
    // operation it completed.
    ShowReport(m_window, tr("Make a Mod Package"), FinishedEarlierNote(finished) + summary, details);
    m_host->ShowStatus(tr("Made the mod package %1").arg(NativeName(zipPath)));
    return true;
}

void CModActions::OnInstallPackage() {
    if (const QString path = AskPackagePath(false); !path.isEmpty()) InstallPackage(path);
}

// Previews without changing anything, then asks with the plan, then installs. Any failure or
// refusal along the way returns false.
bool CModActions::InstallPackage(const QString& packagePath) {
    if (!m_host->ConfirmDiscardEdits()) return false;
    const std::string data = DataFolder();
    const std::string package = QFile::encodeName(packagePath).toStdString();
    const InstallPreview preview =
        RunOnWorker(m_window, tr("Reading the mod package..."), [&] { return PreviewModInstall(package, data); });
    if (!preview.ok) {
        ShowMessageBox(m_window, tr("Cannot install %1:\n%2").arg(packagePath, Path(preview.error)),
                       MessageKind::Error);
        return false;
    }
    int adds = 0, replaces = 0, sames = 0;
    // Anything that is neither Add nor Replace counts as left alone, matching InstallPlanText's
    // Same section.
    for (const InstallFilePlan& file : preview.files)
        ++(file.action == InstallFilePlan::Action::Add       ? adds
           : file.action == InstallFilePlan::Action::Replace ? replaces
                                                             : sames);
    const QString question =
        tr("Install the mod package %1 into %2?\nIt adds %3 files, replaces %4 and leaves %5 alone. Every loose copy "
           "it replaces is kept in the mod store; uninstalling the package puts it back.")
            .arg(Path(preview.modName), QFile::decodeName(QByteArray::fromStdString(ToNativePath(data))))
            .arg(adds)
            .arg(replaces)
            .arg(sames);
    // Cancel returns false, and nothing on disk has changed.
    if (!AskProceed(m_window, tr("Install Mod Package"), question, InstallPlanText(preview), tr("Install")))
        return false;

    const ModOperationResult result = RunOnWorker(m_window, tr("Installing %1...").arg(Path(preview.modName)),
                                                  [&] { return InstallModPackage(package, data); });
    // Reload runs whether or not the install succeeded, so the tree, its marks and the shown
    // document are read again in both cases.
    Reload();
    if (!result.ok) {
        ShowMessageBox(m_window,
                       FinishedEarlierNote(result) + tr("Could not install %1; the data folder is as it was:\n%2")
                                                         .arg(Path(preview.modName), Path(result.error)),
                       MessageKind::Error);
        return false;
    }
    m_host->ShowStatus(tr("Installed the mod package %1").arg(Path(preview.modName)));
    // A report appears only when an interrupted operation was finished first. Otherwise the status
    // line is the only confirmation.
    if (!result.finishedEarlier.empty())
        ShowReport(m_window, tr("Install Mod Package"), FinishedEarlierNote(result), OutcomesText(result));
    return true;
}

void CModActions::OnShowMods() {
    // The panel is made on the first call and is refilled whenever installedChanged is emitted.
    if (!m_panel) {
        m_panel = new CModsPanel(this, m_window);
        connect(this, &CModActions::installedChanged, m_panel, &CModsPanel::Fill);
    }
    // Each call also fills the panel now, then brings it to the front.
    m_panel->Fill();
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

bool CModActions::Uninstall(const std::string& name) {
    const std::ptrdiff_t index = m_installed.FindMod(name);
    // A name missing from the last-read manifest returns false with no box.
    if (index < 0) return false;
    // mod refers into m_installed. Reload replaces m_installed, so the name is copied into modName
    // before the work starts.
    const InstalledMod& mod = m_installed.mods[static_cast<std::size_t>(index)];
    QString files;
    for (const ModFileLayer& file : mod.files) files += QStringLiteral("    %1\n").arg(Path(file.path));
    const QString question =
        tr("Uninstall the mod package %1?\nWhat lay below each of its %2 files is put back; a file you changed "
           "since it was installed is never thrown away.")
            .arg(Path(mod.name))
            .arg(mod.files.size());
    if (!AskProceed(m_window, tr("Uninstall Mod Package"), question, files, tr("Uninstall"))) return false;
    // Here the question comes before the unsaved-edits check, while InstallPackage checks edits
    // first.
    if (!m_host->ConfirmDiscardEdits()) return false;

    const std::string data = DataFolder();
    const std::string modName = mod.name;
    const ModOperationResult result =
        RunOnWorker(m_window, tr("Uninstalling %1...").arg(Path(modName)), [&] { return UninstallMod(modName, data); });
    // As with install, the tree and manifest are read again whether or not the uninstall
    // succeeded.
    Reload();
    if (!result.ok) {
        ShowMessageBox(
            m_window,
            FinishedEarlierNote(result) +
                tr("Could not uninstall %1; the data folder is as it was:\n%2").arg(Path(modName), Path(result.error)),
            MessageKind::Error);
        return false;
    }
    ShowReport(
        m_window, tr("Uninstall Mod Package"),
        FinishedEarlierNote(result) + tr("Uninstalled the mod package %1.").arg(Path(modName)) + KeptNote(result),
        OutcomesText(result));
    m_host->ShowStatus(tr("Uninstalled the mod package %1").arg(Path(modName)));
    return true;
}

}  // namespace velquor
