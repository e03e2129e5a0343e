#pragma once
// CDataTree: the data tree's behaviour over its model and view. It roots the
// tree at the install folder's "GameDataSets", fills folders lazily when
// they are first expanded, lists archives on workers, builds the tree path
// of any item, and marks which copy the game reads: archive entries with a
// loose copy, and loose files that override an entry (data_tree_marks.cpp).

#include <QModelIndex>
#include <QObject>

#include "core/gamedata/override_marks.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QTreeView;

namespace velquor {

class CWorkerPool;
class DataTreeModel;
struct TreeMark;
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

    // The install folder, then "\" and the text of each item from the top item
    // down; an archive being listed by its name, without the progress.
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

    // The item a tree path names (folders and archives down to a file or an
    // entry), letter case counting first, then not; null when none is shown.
    TreeNode* NodeAtPath(const std::string& treePath) const;
    // The data folder's tree path: the install folder, then "\GameDataSets".
    std::string DataFolderPath() const;

    // Reads every filled folder again (F5): new files appear, files that are
    // gone disappear (but never the current item, a folder above it, or an
    // archive being listed), which copy the game reads is worked out again
    // everywhere, and the kept archive indexes are dropped.
    void Refresh();
    // A save wrote the file of targetTreePath: it appears where its folders
    // are shown, and the marks it changes are worked out again.
    void NoteSaved(const std::string& targetTreePath);
    // Which copy the game reads for an item: on an archive entry with a loose
    // copy, an Overridden mark naming it; on a loose file that overrides an
    // entry, an Overriding mark naming the entry; else no mark. Worked out at
    // once when the item's mark has not arrived yet.
    TreeMark CounterpartOf(const TreeNode* item);
    // Expands the folders down to the item of treePath and returns it (found
    // without regard to case where needed); null when it is not there.
    TreeNode* Reveal(const std::string& treePath);
    // The archives' entry names, shared by the marks' workers and the window.
    CArchiveNames& ArchiveNames() { return *m_archiveNames; }
    // The indexes of the archives listed or looked into: opening an entry of
    // one reads no directory while the archive file is unchanged. Dropped on
    // Refresh and SetRoot.
    CKeptArchiveIndexes& KeptIndexes() { return *m_keptIndexes; }
    // The same, for workers that may outlive a Refresh.
    std::shared_ptr<CKeptArchiveIndexes> SharedKeptIndexes() const { return m_keptIndexes; }

    DataTreeModel* model() const { return m_model; }
    QTreeView* view() const { return m_view; }
    const std::string& installFolder() const { return m_installFolder; }
    TreeNode* TopItem() const;

private:
    // Marks, worked out on a worker and applied here once they arrive.
    void MarkArchiveEntries(const TreeNode* archive);
    void MarkLooseFiles(const TreeNode* folder);
    void ApplyEntryMarks(const std::string& archivePath, const std::vector<EntryOverride>& overrides);
    void ApplyLooseMarks(const std::string& folderPath, const std::vector<std::string>& names,
                         const std::vector<LooseOverride>& overrides);
    // Merges the folder's listing on disk into its children.
    void RefreshFolder(TreeNode* folder, const std::set<const TreeNode*>& keep);
    void RefreshBelow(TreeNode* node, const std::set<const TreeNode*>& keep);
    CWorkerPool& Listings();

    QTreeView* m_view;
    DataTreeModel* m_model;
    std::string m_installFolder;
    std::unique_ptr<CWorkerPool> m_listings;
    std::function<void()> m_waitObserver;
    // Archives being listed, by the name their item shows again once listed:
    // meanwhile the item's text carries the listing's progress.
    std::map<const TreeNode*, std::string> m_beingListed;
    std::shared_ptr<CKeptArchiveIndexes> m_keptIndexes = std::make_shared<CKeptArchiveIndexes>();
    std::shared_ptr<CArchiveNames> m_archiveNames = std::make_shared<CArchiveNames>(m_keptIndexes);
};

}  // namespace velquor
