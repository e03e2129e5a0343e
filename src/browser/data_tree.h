#pragma once
// CDataTree: the data tree's behaviour over its model and view. It roots the
// tree at the install folder's "GameDataSets", fills folders lazily when
// they are first expanded, lists archives on workers, and builds the tree
// path of any item.

#include <QModelIndex>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QTreeView;

namespace velquor {

class ArchiveListings;
class DataTreeModel;
struct TreeNode;

class CDataTree : public QObject {
    Q_OBJECT
public:
    // The model is made here and given to view.
    explicit CDataTree(QTreeView* view);
    ~CDataTree() override;

    // Empties the tree (stopping every listing) and inserts the top item
    // "GameDataSets" with its placeholder; tree paths begin with installFolder.
    void SetRoot(std::string installFolder);

    // The install folder, then "\" and the text of each item from the top item down.
    std::string BuildItemPath(const TreeNode* item) const;
    // An unfilled item loses its placeholder and is filled (ExpandItem).
    void OnItemExpandingTree(const QModelIndex& index);
    // An archive is listed on a worker; a folder is read at once.
    void ExpandItem(TreeNode* item);
    void StartArchiveListing(TreeNode* archiveItem);
    // Stops every listing and waits until each worker has ended.
    void StopArchiveListings();
    // A listing's worker has not ended yet.
    bool IsListing() const;
    // Called on a listing's worker whenever a full batch begins to wait for
    // the window's thread to take the one before it.
    void SetWaitObserver(std::function<void()> observer) { m_waitObserver = std::move(observer); }

    DataTreeModel* model() const { return m_model; }
    QTreeView* view() const { return m_view; }
    const std::string& installFolder() const { return m_installFolder; }
    TreeNode* TopItem() const;

private:
    QTreeView* m_view;
    DataTreeModel* m_model;
    std::string m_installFolder;
    std::unique_ptr<ArchiveListings> m_listings;
    std::function<void()> m_waitObserver;
};

}  // namespace velquor
