#include "ui/browser/data_tree.h"

#include "core/gamedata/archive_paths.h"
#include "core/gamedata/tree_rules.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"
#include "ui/browser/archive_listing.h"
#include "ui/browser/data_tree_model.h"

#include <QApplication>
#include <QTreeView>

#include <vector>

namespace velquor {

CDataTree::CDataTree(QTreeView* view) : QObject(view), m_view(view), m_model(new DataTreeModel(view)) {
    m_view->setModel(m_model);
    connect(m_view, &QTreeView::expanded, this, &CDataTree::OnItemExpandingTree);
}

// Workers must be gone before the tree they report to.
CDataTree::~CDataTree() { StopArchiveListings(); }

void CDataTree::SetRoot(std::string installFolder) {
    StopArchiveListings();
    m_keptIndexes->Clear();
    m_installFolder = std::move(installFolder);
    m_model->Clear();
    // The top item has no extension, so it gets its placeholder.
    m_model->AppendChildren(m_model->Root(), {kTopItemText});
}

TreeNode* CDataTree::TopItem() const {
    const TreeNode* root = m_model->Root();
    return root->children.empty() ? nullptr : root->children.front().get();
}

std::string CDataTree::BuildItemPath(const TreeNode* item) const {
    std::vector<std::string_view> texts;
    for (const TreeNode* node = item; node && node != m_model->Root(); node = node->parent) {
        const auto listed = m_beingListed.find(node);
        texts.push_back(listed != m_beingListed.end() ? listed->second : node->text);
    }
    return JoinTreePath(m_installFolder, {texts.rbegin(), texts.rend()});
}

void CDataTree::OnItemExpandingTree(const QModelIndex& index) {
    TreeNode* item = m_model->NodeFromIndex(index);
    // Only an unfilled item holds the placeholder; a filled one just shows its children.
    if (!item || !item->HasPlaceholderOnly()) return;
    m_model->RemovePlaceholder(item);
    ExpandItem(item);
}

void CDataTree::ExpandItem(TreeNode* item) {
    if (IsArchiveName(item->text)) {
        StartArchiveListing(item);
        return;
    }
    if (!PathExtension(item->text).empty()) return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<std::string> names = ListFolderNames(ToNativePath(BuildItemPath(item)));
    m_model->AppendChildren(item, names);
    QApplication::restoreOverrideCursor();
    MarkLooseFiles(item);
}

void CDataTree::StartArchiveListing(TreeNode* archiveItem) {
    if (!archiveItem) return;
    // Text and path are taken here, on the window's thread; the worker only reads the archive.
    const std::string text = archiveItem->text;

    // Set when the archive has opened, read by the batches after it (all on the window's thread).
    auto entryCount = std::make_shared<std::int64_t>(0);
    ListingCallbacks callbacks;
    callbacks.opened = [this, archiveItem, text, entryCount](std::int64_t count) {
        *entryCount = count;
        m_model->SetNodeText(archiveItem, LoadingText(text, 0, count));
        m_view->collapse(m_model->IndexFromNode(archiveItem));
        // The expand button stays while the entries arrive, and for an archive with none.
        m_model->SetKeepExpandButton(archiveItem, true);
    };
    callbacks.indexed = [keptIndexes = m_keptIndexes](std::shared_ptr<const CArchiveIndex> index) {
        keptIndexes->Keep(std::move(index));
    };
    callbacks.deliver = [this, archiveItem, text, entryCount](std::vector<ListingSegment> segments) {
        for (const ListingSegment& segment : segments) {
            if (segment.progressIndex > 0)
                m_model->SetNodeText(archiveItem, LoadingText(text, segment.progressIndex, *entryCount));
            m_model->AppendChildren(archiveItem, segment.names);
        }
    };
    callbacks.finished = [this, archiveItem, text] {
        m_model->SetNodeText(archiveItem, text);
        m_view->expand(m_model->IndexFromNode(archiveItem));
        m_beingListed.erase(archiveItem);
        MarkArchiveEntries(archiveItem);
    };

    callbacks.waiting = m_waitObserver;

    m_beingListed[archiveItem] = text;
    StartListing(Listings(), BuildItemPath(archiveItem), std::move(callbacks));
}

CWorkerPool& CDataTree::Listings() {
    if (!m_listings) m_listings = std::make_unique<CWorkerPool>();
    return *m_listings;
}

bool CDataTree::IsListing() const { return m_listings && m_listings->Running() > 0; }

void CDataTree::StopArchiveListings() {
    if (!m_listings) return;
    m_listings->StopAll();
    // Calls the stopped workers left behind are dropped with the mailbox.
    m_listings.reset();
    m_beingListed.clear();
}

}  // namespace velquor
