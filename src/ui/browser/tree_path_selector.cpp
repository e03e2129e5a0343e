#include "ui/browser/tree_path_selector.h"

#include "core/gamedata/archive_paths.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"

#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>

namespace velquor {
namespace {

// How often a way that waits for a listing is tried again.
constexpr int kRetryMs = 25;
// A child missing below an archive counts as missing once this many checks in
// a row found no listing running: what a listing posted before it ended has
// been applied by then.
constexpr int kQuietChecks = 2;

TreeNode* ChildWithText(TreeNode* parent, const std::string& text) {
    for (const auto& child : parent->children)
        if (child->text == text) return child.get();
    return nullptr;
}

// The texts of the items below the top item: folders, then an archive's name
// and the entry's whole path inside it, which is one item.
std::vector<std::string> ItemTexts(std::string_view rest) {
    std::vector<std::string> texts;
    const std::optional<ArchiveComponent> archive = FindArchiveComponent(rest);
    const std::string_view folders = archive ? rest.substr(0, archive->end) : rest;
    std::size_t begin = 0;
    while (begin <= folders.size()) {
        const std::size_t end = std::min(folders.find('\\', begin), folders.size());
        texts.emplace_back(folders.substr(begin, end - begin));
        begin = end + 1;
    }
    if (archive) texts.emplace_back(rest.substr(archive->end + 1));
    return texts;
}

}  // namespace

CTreePathSelector::CTreePathSelector(CDataTree* tree) : QObject(tree), m_tree(tree), m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &CTreePathSelector::Advance);
    // New children or an archive's text back after its listing: try again
    // once the tree has finished with them.
    const auto soon = [this] {
        if (IsPending()) m_retry->start(0);
    };
    connect(m_tree->model(), &QAbstractItemModel::rowsInserted, this, soon);
    connect(m_tree->model(), &QAbstractItemModel::dataChanged, this, soon);
    connect(m_tree->model(), &QAbstractItemModel::modelAboutToBeReset, this, &CTreePathSelector::Abandon);
}

void CTreePathSelector::Select(const std::string& treePath, std::function<void(TreeNode*)> done) {
    Abandon();
    TreeNode* top = m_tree->TopItem();
    const std::string topPath = top ? m_tree->BuildItemPath(top) + "\\" : std::string();
    if (!top || treePath.size() <= topPath.size() || treePath.compare(0, topPath.size(), topPath) != 0) {
        done(nullptr);
        return;
    }
    m_texts = ItemTexts(std::string_view(treePath).substr(topPath.size()));
    m_reached = {top};
    m_done = std::move(done);
    Advance();
}

void CTreePathSelector::Advance() {
    if (!IsPending()) return;
    QTreeView* view = m_tree->view();
    DataTreeModel* model = m_tree->model();
    m_quietChecks = m_tree->IsListing() ? 0 : m_quietChecks + 1;
    while (m_reached.size() <= m_texts.size()) {
        TreeNode* item = m_reached.back();
        const QModelIndex index = model->IndexFromNode(item);
        // Expanding an unfilled item reads its folder, or starts its archive's listing.
        if (!view->isExpanded(index) || item->HasPlaceholderOnly()) view->expand(index);
        const bool listing = m_tree->IsListing();
        if (listing) m_quietChecks = 0;
        const bool archive = m_reached.size() > 1 && IsArchiveName(m_texts[m_reached.size() - 2]);
        // An archive being listed shows its progress in place of its name.
        const bool archiveListing = archive && (listing || item->text != m_texts[m_reached.size() - 2]);
        TreeNode* child = archiveListing ? nullptr : ChildWithText(item, m_texts[m_reached.size() - 1]);
        if (!child) {
            if (archiveListing || (archive && m_quietChecks < kQuietChecks)) {
                m_retry->start(kRetryMs);
                return;
            }
            Finish(nullptr);
            return;
        }
        m_reached.push_back(child);
    }
    Finish(m_reached.back());
}

void CTreePathSelector::Finish(TreeNode* item) {
    m_retry->stop();
    std::function<void(TreeNode*)> done = std::move(m_done);
    m_done = nullptr;
    m_reached.clear();
    if (item) {
        QTreeView* view = m_tree->view();
        const QModelIndex index = m_tree->model()->IndexFromNode(item);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(index);
    }
    done(item);
}

void CTreePathSelector::Abandon() {
    m_retry->stop();
    m_done = nullptr;
    m_reached.clear();
    m_quietChecks = 0;
}

}  // namespace velquor
