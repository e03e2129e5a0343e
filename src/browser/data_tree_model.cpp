/*
 * Serves a tree of TreeNode objects to Qt views as a one-column model: each node owns its
 * children, points back to its parent and caches its row, and each index carries its node pointer.
 * The hidden root maps to the invalid index. A node for which NeedsPlaceholder holds gets a
 * placeholder child so the view offers to expand it; RemovePlaceholder takes it out when the node
 * is filled, and keepExpandButton keeps the button on a node without children.
 */
#include "browser/data_tree_model.h"

#include "browser/tree_rules.h"
#include "platform/qt_code_page.h"

namespace velquor {

bool TreeNode::HasPlaceholderOnly() const {
    // True only while the placeholder is the sole child.
    return children.size() == 1 && children.front()->text == kPlaceholderText && children.front()->children.empty();
}

DataTreeModel::DataTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<TreeNode>()) {}

DataTreeModel::~DataTreeModel() = default;

TreeNode* DataTreeModel::NodeFromIndex(const QModelIndex& index) const {
    // The invalid index stands for the root, so top-level rows report the root as parent.
    if (!index.isValid()) return m_root.get();
    return static_cast<TreeNode*>(index.internalPointer());
}

QModelIndex DataTreeModel::IndexFromNode(const TreeNode* node) const {
    if (!node || node == m_root.get()) return {};
    return createIndex(node->Row(), 0, const_cast<TreeNode*>(node));
}

void DataTreeModel::Clear() {
    beginResetModel();
    // Replacing the root destroys every node between the reset signals, so no view keeps an index
    // to a freed node.
    m_root = std::make_unique<TreeNode>();
    endResetModel();
}

TreeNode* DataTreeModel::AppendChildren(TreeNode* parent, const std::vector<std::string>& texts) {
    if (!parent || texts.empty()) return nullptr;
    const int first = static_cast<int>(parent->children.size());
    // New rows follow the existing ones: a parent with 3 children given 2 texts announces rows 3
    // to 4.
    beginInsertRows(IndexFromNode(parent), first, first + static_cast<int>(texts.size()) - 1);
    for (const std::string& text : texts) {
        auto node = std::make_unique<TreeNode>();
        node->text = text;
        node->parent = parent;
        node->row = static_cast<int>(parent->children.size());
        if (NeedsPlaceholder(text)) {
            auto placeholder = std::make_unique<TreeNode>();
            placeholder->text = kPlaceholderText;
            placeholder->parent = node.get();
            node->children.push_back(std::move(placeholder));
        }
        parent->children.push_back(std::move(node));
    }
    endInsertRows();
    // Returns the first node added; a null parent or empty texts give null and no signal.
    return parent->children[static_cast<std::size_t>(first)].get();
}

bool DataTreeModel::RemovePlaceholder(TreeNode* node) {
    if (!node || node->children.empty() || node->children.front()->text != kPlaceholderText) return false;
    beginRemoveRows(IndexFromNode(node), 0, 0);
    node->children.erase(node->children.begin());
    // Every remaining child moves up one row, so the cached rows are renumbered to match.
    for (std::size_t i = 0; i < node->children.size(); ++i) node->children[i]->row = static_cast<int>(i);
    endRemoveRows();
    return true;
}

void DataTreeModel::SetNodeText(TreeNode* node, std::string text) {
    // The root has no index, so it is never renamed.
    if (!node || node == m_root.get()) return;
    node->text = std::move(text);
    const QModelIndex index = IndexFromNode(node);
    emit dataChanged(index, index, {Qt::DisplayRole});
}

void DataTreeModel::SetKeepExpandButton(TreeNode* node, bool keep) {
    // An unchanged flag sends no signal.
    if (!node || node->keepExpandButton == keep) return;
    node->keepExpandButton = keep;
    const QModelIndex index = IndexFromNode(node);
    emit dataChanged(index, index);
}

QModelIndex DataTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TreeNode* node = NodeFromIndex(parent);
    if (column != 0 || row < 0 || !node || row >= static_cast<int>(node->children.size())) return {};
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex DataTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return IndexFromNode(NodeFromIndex(child)->parent);
}

int DataTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children.
    if (parent.column() > 0) return 0;
    const TreeNode* node = NodeFromIndex(parent);
    return node ? static_cast<int>(node->children.size()) : 0;
}

int DataTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool DataTreeModel::hasChildren(const QModelIndex& parent) const {
    const TreeNode* node = NodeFromIndex(parent);
    // keepExpandButton lets a childless node still report children, so the view keeps its expand
    // button.
    return node && (!node->children.empty() || node->keepExpandButton);
}

QVariant DataTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    // The same text serves display and tool tip, converted by FromCodePage.
    return FromCodePage(NodeFromIndex(index)->text);
}

}  // namespace velquor
