/*
 * Keeps a set of tree paths to show and hides every other row of the data tree while the filter is
 * on. Collect walks the data folder once and counts each archive entry whose loose counterpart
 * compares other than Same. It stores that entry's path, its counterpart's path and every path
 * above both. ApplyBelow walks the model's nodes from a given node, hides rows whose path is not
 * in the set, and descends only into rows it keeps. SetOn and Update run both steps from the root;
 * the rowsInserted hook reapplies below the parent of rows added later.
 */
#include "ui/browser/tree_change_filter.h"

#include "core/gamedata/data_folder_walk.h"
#include "core/gamedata/loose_copies.h"
#include "core/gamedata/tree_rules.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"

#include <QApplication>
#include <QTreeView>

namespace velquor {
namespace {

// path and every path above it, up to its first component.
void KeepWithParents(std::unordered_set<std::string>& kept, const std::string& path) {
    // An empty path adds nothing, not even an empty key.
    if (path.empty()) return;
    kept.insert(path);
    // For "A\B\c" the loop stops at each backslash and adds "A" and "A\B", besides the whole path
    // added above.
    for (std::size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1))
        kept.insert(path.substr(0, slash));
}

}  // namespace

CTreeChangeFilter::CTreeChangeFilter(CDataTree* tree) : QObject(tree), m_tree(tree) {
    // Rows the tree adds later are filtered as they come.
    connect(m_tree->model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        // The whole parent is walked again, not only the inserted rows.
        if (m_on) ApplyBelow(m_tree->model()->NodeFromIndex(parent));
    });
}

void CTreeChangeFilter::SetOn(bool on) {
    if (on == m_on) return;
    m_on = on;
    // Turning off skips the walk but still runs ApplyBelow; Keeps is true for every node while
    // off, so every hidden row is shown again.
    if (on) Collect();
    ApplyBelow(m_tree->model()->Root());
}

void CTreeChangeFilter::Update() {
    if (!m_on) return;
    Collect();
    ApplyBelow(m_tree->model()->Root());
}

void CTreeChangeFilter::Collect() {
    m_kept.clear();
    m_changed = 0;
    // The wait cursor covers the whole walk and comparison and is restored once the loop ends.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const DataFolderItem& item :
         WalkDataFolder(m_tree->DataFolderPath(), nullptr, m_tree->SharedKeptIndexes()).items) {
        if (!item.IsEntry() || item.counterpartNative.empty()) continue;
        // Entries whose loose copy compares Same are neither counted nor kept, so m_changed counts
        // only the differing ones.
        if (CompareLooseCopy(item.counterpartNative, item.size, item.crc) == CopyState::Same) continue;
        ++m_changed;
        KeepWithParents(m_kept, item.treePath);
        KeepWithParents(m_kept, item.counterpartTreePath);
    }
    QApplication::restoreOverrideCursor();
}

bool CTreeChangeFilter::Keeps(const TreeNode* node) const {
    // While off every row is kept; while on, a row whose text is kPlaceholderText is kept whatever
    // path it builds.
    return !m_on || node->text == kPlaceholderText || m_kept.count(m_tree->BuildItemPath(node)) > 0;
}

void CTreeChangeFilter::ApplyBelow(TreeNode* node) {
    if (!node) return;
    QTreeView* view = m_tree->view();
    DataTreeModel* model = m_tree->model();
    const QModelIndex parent = model->IndexFromNode(node);
    for (const auto& child : node->children) {
        const bool kept = Keeps(child.get());
        // Rows that stay hidden are not descended into, so their children keep the hidden state
        // they last had.
        view->setRowHidden(child->Row(), parent, !kept);
        if (kept) ApplyBelow(child.get());
    }
}

}  // namespace velquor
