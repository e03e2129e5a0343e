#pragma once
// The data tree as a Qt item model. Every item carries its text as the bytes
// the file system or archive gave it (shown through the 8-bit code page); an
// expandable item that has not been filled yet holds the placeholder child,
// just as the tree shows it.

#include "core/gamedata/loose_copies.h"

#include <QAbstractItemModel>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace velquor {

// Which copy the game reads, as the tree shows it on an item.
struct TreeMark {
    enum class Kind { None, Overridden, Overriding };
    Kind kind = Kind::None;
    std::string loosePath;                 // Overridden (an archive entry): its loose copy, native
    CopyState state = CopyState::Unknown;  // Overridden: whether the copy holds the entry's bytes
    std::string archiveTreePath;           // Overriding (a loose file): the archive whose entry it overrides
    std::string entryName;                 // Overriding: that entry
    bool operator==(const TreeMark&) const = default;
};

struct TreeNode {
    std::string text;
    TreeMark mark;
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;
    // Shows the expand button even without children (an archive being listed, or listed empty).
    bool keepExpandButton = false;
    int row = 0;  // place among the parent's children

    int Row() const { return row; }
    bool HasPlaceholderOnly() const;
};

// What a mark says: "The game reads the loose copy <path> instead" on an
// archive entry, "Overrides <archive> <entry>" on a loose file.
QString MarkText(const TreeMark& mark);

class DataTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit DataTreeModel(QObject* parent = nullptr);
    ~DataTreeModel() override;

    // The invisible root; the top item "GameDataSets" is its only child.
    TreeNode* Root() const { return m_root.get(); }

    TreeNode* NodeFromIndex(const QModelIndex& index) const;
    QModelIndex IndexFromNode(const TreeNode* node) const;

    // Removes every item but the invisible root.
    void Clear();
    // Appends one child per text after the last child, in one batch, giving a
    // placeholder child to each whose text calls for one. Returns the first new node.
    TreeNode* AppendChildren(TreeNode* parent, const std::vector<std::string>& texts);
    // Removes the placeholder child of an unfilled item. False when it had none.
    bool RemovePlaceholder(TreeNode* node);
    void SetNodeText(TreeNode* node, std::string text);
    void SetKeepExpandButton(TreeNode* node, bool keep);
    void SetMark(TreeNode* node, TreeMark mark);
    // The files installed mod packages put in the data folder: for each path
    // below it (by its lookup key, see MakeNameLookupKey), the package whose
    // file is there. Such items get a background and name the package in
    // their tooltip.
    void SetInstalledModFiles(std::unordered_map<std::string, std::string> modByPath);
    // The package that put the item's file there; empty for any other item.
    std::string InstalledModOf(const TreeNode* node) const;
    // Inserts one child with the text at row (with its placeholder when the
    // text calls for one); removes one child and everything below it.
    TreeNode* InsertChild(TreeNode* parent, int row, const std::string& text);
    void RemoveChild(TreeNode* parent, int row);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void NoteModMarksChanged(const TreeNode* parent);

    std::unique_ptr<TreeNode> m_root;
    std::unordered_map<std::string, std::string> m_modByPath;
};

}  // namespace velquor
