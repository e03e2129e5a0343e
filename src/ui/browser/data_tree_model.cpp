/*
 * Holds the browser's tree as TreeNode objects owned by their parents through unique_ptr below an
 * invisible root, and presents them to Qt as a one-column item model whose indexes carry the node
 * pointer. Every change to the tree is made by a member that brackets it with the matching begin
 * and end calls, or that emits dataChanged for the roles it affects. These members also keep each
 * node's stored row equal to its place among its parent's children, which IndexFromNode and
 * parent() depend on. What an item shows (its font, colour, icon, tooltip and background) is
 * worked out in data() from its TreeMark and the installed-package map, so setting either only has
 * to announce the change.
 */
#include "ui/browser/data_tree_model.h"

#include "core/gamedata/archive_paths.h"
#include "core/gamedata/tree_rules.h"
#include "core/platform/path_rules.h"
#include "ui/platform/qt_code_page.h"
#include "ui/platform/shown_path.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace velquor {

// A real child that happens to have the placeholder's text but holds children of its own does not
// count.
bool TreeNode::HasPlaceholderOnly() const {
    return children.size() == 1 && children.front()->text == kPlaceholderText && children.front()->children.empty();
}

DataTreeModel::DataTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<TreeNode>()) {}

DataTreeModel::~DataTreeModel() = default;

// The default, invalid parent index maps to the root, which is how Qt's calls for top-level rows
// reach the top item.
TreeNode* DataTreeModel::NodeFromIndex(const QModelIndex& index) const {
    if (!index.isValid()) return m_root.get();
    return static_cast<TreeNode*>(index.internalPointer());
}

// The row comes from the stored row field, so an index is correct only while Renumber has kept
// that field current.
QModelIndex DataTreeModel::IndexFromNode(const TreeNode* node) const {
    if (!node || node == m_root.get()) return {};
    return createIndex(node->Row(), 0, const_cast<TreeNode*>(node));
}

// The reset brackets the swap, so views drop every index before the old nodes are destroyed. The
// installed-package map is not cleared.
void DataTreeModel::Clear() {
    beginResetModel();
    m_root = std::make_unique<TreeNode>();
    endResetModel();
}

namespace {

// A new item with its placeholder when its text calls for one.
std::unique_ptr<TreeNode> MakeNode(TreeNode* parent, const std::string& text) {
    auto node = std::make_unique<TreeNode>();
    node->text = text;
    node->parent = parent;
    // The placeholder keeps the default row 0, its place as the only child; the caller sets the
    // new node's own row.
    if (NeedsPlaceholder(text)) {
        auto placeholder = std::make_unique<TreeNode>();
        placeholder->text = kPlaceholderText;
        placeholder->parent = node.get();
        node->children.push_back(std::move(placeholder));
    }
    return node;
}

// Rows before from keep their numbers. Example: after an insert at row 2 of five children, rows 2
// to 5 are renumbered.
void Renumber(TreeNode* parent, std::size_t from) {
    for (std::size_t i = from; i < parent->children.size(); ++i) parent->children[i]->row = static_cast<int>(i);
}

// A dot before an entry that a mod's loose copy changes.
QIcon ChangedMarkIcon() {
    // An orange dot 8 pixels across inside a transparent 12-pixel square, drawn on first use and
    // shared by every item after that.
    static const QIcon icon = [] {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 110, 0));
        painter.drawEllipse(QRectF(2, 2, 8, 8));
        return QIcon(pixmap);
    }();
    return icon;
}

}  // namespace

// A null parent or an empty list returns null before beginInsertRows is called, so no empty range
// is ever announced. Example: with three children and two texts, rows 3 to 4 are announced and the
// node at row 3 is returned.
TreeNode* DataTreeModel::AppendChildren(TreeNode* parent, const std::vector<std::string>& texts) {
    if (!parent || texts.empty()) return nullptr;
    const int first = static_cast<int>(parent->children.size());
    beginInsertRows(IndexFromNode(parent), first, first + static_cast<int>(texts.size()) - 1);
    for (const std::string& text : texts) {
        auto node = MakeNode(parent, text);
        node->row = static_cast<int>(parent->children.size());
        parent->children.push_back(std::move(node));
    }
    endInsertRows();
    return parent->children[static_cast<std::size_t>(first)].get();
}

// A row equal to the child count appends; any row outside 0 to that count returns null and changes
// nothing. Renumbering from row is needed because every later sibling moves down by one.
TreeNode* DataTreeModel::InsertChild(TreeNode* parent, int row, const std::string& text) {
    if (!parent || row < 0 || row > static_cast<int>(parent->children.size())) return nullptr;
    beginInsertRows(IndexFromNode(parent), row, row);
    parent->children.insert(parent->children.begin() + row, MakeNode(parent, text));
    Renumber(parent, static_cast<std::size_t>(row));
    endInsertRows();
    return parent->children[static_cast<std::size_t>(row)].get();
}

// Erasing the unique_ptr destroys the child's whole subtree, between beginRemoveRows and
// endRemoveRows so views have dropped its indexes first.
void DataTreeModel::RemoveChild(TreeNode* parent, int row) {
    if (!parent || row < 0 || row >= static_cast<int>(parent->children.size())) return;
    beginRemoveRows(IndexFromNode(parent), row, row);
    parent->children.erase(parent->children.begin() + row);
    Renumber(parent, static_cast<std::size_t>(row));
    endRemoveRows();
}

// An equal mark emits nothing, so applying the same worker results again does not repaint.
// Background is not among the roles because it depends only on the package map.
void DataTreeModel::SetMark(TreeNode* node, TreeMark mark) {
    if (!node || node == m_root.get() || node->mark == mark) return;
    node->mark = std::move(mark);
    const QModelIndex index = IndexFromNode(node);
    emit dataChanged(index, index, {Qt::ForegroundRole, Qt::FontRole, Qt::ToolTipRole, Qt::DecorationRole});
}

void DataTreeModel::SetInstalledModFiles(std::unordered_map<std::string, std::string> modByPath) {
    m_modByPath = std::move(modByPath);
    NoteModMarksChanged(m_root.get());
}

// Sends one dataChanged per parent covering all its children, then recurses. It stops at archives,
// whose entries InstalledModOf can still look up but which are never in the map.
void DataTreeModel::NoteModMarksChanged(const TreeNode* parent) {
    if (parent->children.empty()) return;
    // Entries inside archives are never a package's loose files.
    if (parent != m_root.get() && parent->parent && IsArchiveName(parent->text)) return;
    const QModelIndex first = IndexFromNode(parent->children.front().get());
    const QModelIndex last = IndexFromNode(parent->children.back().get());
    emit dataChanged(first, last, {Qt::BackgroundRole, Qt::ToolTipRole});
    for (const auto& child : parent->children) NoteModMarksChanged(child.get());
}

// The path is built from the item upward and stops before the top item. Example: "x.nif" in
// "Meshes" gives "Meshes\x.nif", while the top item itself gives an empty path and no package. The
// path is rebuilt on every tooltip and background request.
std::string DataTreeModel::InstalledModOf(const TreeNode* node) const {
    if (m_modByPath.empty() || !node || node == m_root.get() || !node->parent) return {};
    // The path below the top item "GameDataSets", the way the manifest keeps it.
    std::string path;
    for (const TreeNode* at = node; at->parent && at->parent != m_root.get(); at = at->parent)
        path = path.empty() ? at->text : at->text + "\\" + path;
    if (path.empty()) return {};
    std::string key;
    MakeNameLookupKey(path, key);
    const auto found = m_modByPath.find(key);
    return found == m_modByPath.end() ? std::string() : found->second;
}

// Only the first child is checked. Renumbering from 0 moves any remaining children up by one.
bool DataTreeModel::RemovePlaceholder(TreeNode* node) {
    if (!node || node->children.empty() || node->children.front()->text != kPlaceholderText) return false;
    beginRemoveRows(IndexFromNode(node), 0, 0);
    node->children.erase(node->children.begin());
    Renumber(node, 0);
    endRemoveRows();
    return true;
}

// Only DisplayRole is announced; the item keeps its row even if the new text would list elsewhere.
void DataTreeModel::SetNodeText(TreeNode* node, std::string text) {
    if (!node || node == m_root.get()) return;
    node->text = std::move(text);
    const QModelIndex index = IndexFromNode(node);
    emit dataChanged(index, index, {Qt::DisplayRole});
}

// dataChanged is sent with no role list, which means every role. The flag is what hasChildren
// reports for an item without children.
void DataTreeModel::SetKeepExpandButton(TreeNode* node, bool keep) {
    if (!node || node->keepExpandButton == keep) return;
    node->keepExpandButton = keep;
    const QModelIndex index = IndexFromNode(node);
    emit dataChanged(index, index);
}

// Only column 0 exists; any other column or a row out of range gives an invalid index.
QModelIndex DataTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TreeNode* node = NodeFromIndex(parent);
    if (column != 0 || row < 0 || !node || row >= static_cast<int>(node->children.size())) return {};
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex DataTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return IndexFromNode(NodeFromIndex(child)->parent);
}

// By Qt's rule, items in columns other than 0 have no children.
int DataTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    const TreeNode* node = NodeFromIndex(parent);
    return node ? static_cast<int>(node->children.size()) : 0;
}

int DataTreeModel::columnCount(const QModelIndex&) const { return 1; }

// An item with no children reports children while keepExpandButton is set, which CDataTreeView
// uses to draw its button.
bool DataTreeModel::hasChildren(const QModelIndex& parent) const {
    const TreeNode* node = NodeFromIndex(parent);
    return node && (!node->children.empty() || node->keepExpandButton);
}

QVariant DataTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const TreeNode* node = NodeFromIndex(index);
    const TreeMark& mark = node->mark;
    switch (role) {
    case Qt::DisplayRole: return FromCodePage(node->text);
    case Qt::ToolTipRole: {
        // A marked item's tooltip is the mark's sentence instead of its name; a package line is
        // added to either.
        const QString tip = mark.kind == TreeMark::Kind::None ? FromCodePage(node->text) : MarkText(mark);
        const std::string mod = InstalledModOf(node);
        return mod.empty() ? tip : tip + QStringLiteral("\nPut here by the mod package %1").arg(FromCodePage(mod));
    }
    case Qt::BackgroundRole:
        // A file an installed package put there.
        if (!InstalledModOf(node).empty()) return QColor(226, 240, 214);
        return {};
    case Qt::FontRole:
        if (mark.kind == TreeMark::Kind::None) return {};
        {
            // An entry the game does not read is set in italics; a loose file it reads in bold.
            QFont font;
            font.setItalic(mark.kind == TreeMark::Kind::Overridden);
            font.setBold(mark.kind == TreeMark::Kind::Overriding);
            return font;
        }
    case Qt::DecorationRole:
        // The dot appears only once the comparison has found a differing copy, not in the first
        // pass, where the state is still Unknown.
        if (mark.kind == TreeMark::Kind::Overridden && mark.state == CopyState::Differs) return ChangedMarkIcon();
        return {};
    case Qt::ForegroundRole:
        // An entry whose copy differs is what a mod changes: it stands out from one copied unchanged.
        if (mark.kind == TreeMark::Kind::Overridden)
            return mark.state == CopyState::Differs ? QColor(180, 80, 0) : QColor(128, 128, 128);
        if (mark.kind == TreeMark::Kind::Overriding) return QColor(0, 90, 170);
        return {};
    default: return {};
    }
}

// An Unknown state adds no suffix to the sentence, which is how entries read before
// CompareOverrides has finished.
QString MarkText(const TreeMark& mark) {
    switch (mark.kind) {
    case TreeMark::Kind::None: return {};
    case TreeMark::Kind::Overridden: {
        const QString copy = ShownPath(mark.loosePath);
        const QString state = mark.state == CopyState::Same      ? QStringLiteral(" (it holds the same bytes)")
                              : mark.state == CopyState::Differs ? QStringLiteral(" (it differs from this entry)")
                                                                 : QString();
        return QStringLiteral("The game reads the loose copy %1 instead%2").arg(copy, state);
    }
    case TreeMark::Kind::Overriding:
        return QStringLiteral("Overrides %1 %2").arg(ShownTreePath(mark.archiveTreePath), FromCodePage(mark.entryName));
    }
    return {};
}

}  // namespace velquor
