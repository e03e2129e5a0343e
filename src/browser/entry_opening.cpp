// The entry opening members of the main window: the selected item becomes a
// file on disk (extracted into the scratch folder when it lies in an archive)
// and is offered to the viewers in turn: picture, then table or text.

#include "app/browser_dlg.h"
#include "archive/zip_reader.h"
#include "browser/data_tree_model.h"
#include "gamedata/archive_paths.h"
#include "browser/tree_rules.h"
#include "gamedata/archive_paths.h"
#include "platform/path_rules.h"
#include "image/picture_pane.h"
#include "tables/grid_ctrl.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeView>

namespace velquor {
namespace {

// Set while a refused selection change is being undone, so that undoing it
// does not ask again.
bool g_restoringSelection = false;

}  // namespace

void CBrowserDlg::OnSelChangedTree(const QModelIndex& current, const QModelIndex& previous) {
    if (g_restoringSelection) return;
    if (!ConfirmDiscardEdits()) {
        g_restoringSelection = true;
        m_tree->selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        g_restoringSelection = false;
        return;
    }
    ShowEntry(current.isValid() ? m_treeModel->NodeFromIndex(current) : nullptr);
}

void CBrowserDlg::HideViewers() {
    m_picture->hide();
    m_textView->hide();
    m_tableLabel->hide();
    m_tableCombo->hide();
    if (m_shownGrid) m_shownGrid->hide();
}

void CBrowserDlg::ShowEntry(TreeNode* item) {
    HideViewers();
    m_viewMode = ViewMode::None;
    if (!item || item == m_treeModel->Root()) return;
    const std::string path = BuildItemPath(item);
    const std::string_view extension = PathExtension(item->text);
    // The top item, folders, placeholders, files without extension and archives show nothing.
    if (extension.empty() || IsArchiveName(item->text)) return;

    std::string localPath;
    if (LeadsIntoArchive(path)) {
        if (!ExtractEntry(path, localPath)) return;
    } else {
        localPath = path;
    }
    m_currentPath = path;

    if (m_picture->LoadPicture(localPath)) {
        m_picture->show();
        m_viewMode = ViewMode::Image;
        m_picture->update();
        return;
    }
    if (EqualsIgnoringCase(extension, ".txt")) OpenTextEntry(localPath);
}

bool CBrowserDlg::ExtractEntry(std::string treePath, std::string& localPath) {
    std::string archivePath, innerPath;
    if (!SplitArchivePath(treePath, archivePath, innerPath)) return false;
    // Without a scratch folder (it could not be made) entries are not shown.
    if (m_scratchFolder.empty()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CZipReader reader;
    ZipEntryInfo info;
    bool extracted = reader.OpenArchive(archivePath.c_str());
    if (extracted) {
        extracted = reader.FindEntry(innerPath.c_str(), true) && reader.ReadCurrentInfo(info) &&
                    reader.SetTargetFolder(m_scratchFolder) && reader.ExtractCurrent(m_scratchFolder.c_str(), false);
        if (!extracted) reader.CloseArchive();
    }
    QApplication::restoreOverrideCursor();
    if (!extracted) return false;
    // The file the entry was written to: the name as found in the archive,
    // which may differ in case (or, for a bare-name match, in folder) from the tree's.
    localPath = CZipReader::OutputPath(m_scratchFolder, info.name, false);
    return true;
}

}  // namespace velquor
