// The data tree's members of the main window: tree paths and lazy filling.

#include "app/browser_dlg.h"
#include "browser/data_tree_model.h"
#include "browser/tree_rules.h"
#include "gamedata/archive_paths.h"
#include "platform/path_rules.h"
#include "platform/file_system.h"
#include "platform/native_path.h"

#include <QApplication>
#include <QTreeView>

#include <vector>

namespace velquor {

std::string CBrowserDlg::BuildItemPath(const TreeNode* item) const {
    std::vector<std::string_view> texts;
    for (const TreeNode* node = item; node && node != m_treeModel->Root(); node = node->parent)
        texts.push_back(node->text);
    return JoinTreePath(m_installFolder, {texts.rbegin(), texts.rend()});
}

void CBrowserDlg::OnItemExpandingTree(const QModelIndex& index) {
    TreeNode* item = m_treeModel->NodeFromIndex(index);
    // Only an unfilled item holds the placeholder; a filled one just shows its children.
    if (!item || !item->HasPlaceholderOnly()) return;
    m_treeModel->RemovePlaceholder(item);
    ExpandItem(item);
}

void CBrowserDlg::ExpandItem(TreeNode* item) {
    const std::string_view extension = PathExtension(item->text);
    if (IsArchiveName(item->text)) {
        StartArchiveListing(item);
        return;
    }
    if (!extension.empty()) return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<std::string> names = ListFolderNames(ToNativePath(BuildItemPath(item)));
    m_treeModel->AppendChildren(item, names);
    QApplication::restoreOverrideCursor();
}

}  // namespace velquor
