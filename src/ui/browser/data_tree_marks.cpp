// The data tree's marks of which copy the game reads, worked out on workers
// and applied on the window's thread, and the tree read again (F5, a save).
// Workers report by tree path, so an item that is gone by then is simply
// not found.

#include "core/gamedata/archive_paths.h"
#include "core/gamedata/tree_rules.h"
#include "core/platform/file_system.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"
#include "ui/browser/archive_listing.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"

#include <QTreeView>

#include <algorithm>
#include <unordered_set>

namespace velquor {
namespace {

// Files and archives (text with an extension) are never filled folders, and neither is a folder
// holding only its placeholder; RefreshBelow and NoteSaved stop descending at both, so nothing
// unexpanded is listed from disk. A folder with no children at all counts as filled.
bool IsFilledFolder(const TreeNode* node) { return PathExtension(node->text).empty() && !node->HasPlaceholderOnly(); }

// Windows' listing order: by name without regard to case, then byte order.
bool ListsBefore(const std::string& a, const std::string& b) {
    // Example: "abc" against "ABD" differs ignoring case, so abc comes first; "A" against "a" is
    // equal ignoring case and falls to byte order, where 'A' (0x41) precedes 'a' (0x61).
    const int order = CompareIgnoringCase(a, b);
    return order != 0 ? order < 0 : a < b;
}

// An exact match wins over a case-insensitive one, so of two siblings differing only in case the
// one with the same bytes is found; otherwise the first case-insensitive match in row order is
// returned, and null when there is none.
TreeNode* ChildWithText(const TreeNode* parent, std::string_view text) {
    for (const auto& child : parent->children)
        if (child->text == text) return child.get();
    for (const auto& child : parent->children)
        if (EqualsIgnoringCase(child->text, text)) return child.get();
    return nullptr;
}

}  // namespace

// Tree paths handed to workers and saves begin with this text, which is what Reveal and NoteSaved
// test for.
std::string CDataTree::DataFolderPath() const { return m_installFolder + "\\" + kTopItemText; }

// Walks from the invisible root one backslash-separated component per level, so the first
// component after the install folder matches the top item. A path not starting with the install
// folder and a backslash gives null; a path equal to that prefix gives the root, and a trailing
// backslash resolves to the item before it.
TreeNode* CDataTree::NodeAtPath(const std::string& treePath) const {
    const std::string prefix = m_installFolder + "\\";
    if (treePath.compare(0, prefix.size(), prefix) != 0) return nullptr;
    std::string_view rest = std::string_view(treePath).substr(prefix.size());
    TreeNode* node = m_model->Root();
    while (node && !rest.empty()) {
        // Below an archive, the rest is one entry's whole name.
        if (node != m_model->Root() && IsArchiveName(node->text)) return ChildWithText(node, rest);
        const std::size_t slash = rest.find('\\');
        node = ChildWithText(node, rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return node;
}

// The worker captures the archive's tree path rather than the node, since the node may be removed
// before results arrive. Results are posted twice through ApplyEntryMarks, first without copy
// states and then with them, and a stop between stages prevents any later post.
void CDataTree::MarkArchiveEntries(const TreeNode* archive) {
    const std::string path = BuildItemPath(archive);
    CWorkerPool& listings = Listings();
    listings.Start([this, &listings, path, keptIndexes = m_keptIndexes](const std::atomic<bool>& stop) {
        std::vector<EntryOverride> overrides = FindEntryOverrides(path, stop, keptIndexes.get());
        if (stop) return;
        // Which entries have a copy first; whether each copy differs follows.
        listings.PostToOwner([this, path, overrides] { ApplyEntryMarks(path, overrides); });
        CompareOverrides(overrides, stop);
        if (stop) return;
        listings.PostToOwner([this, path, overrides = std::move(overrides)] { ApplyEntryMarks(path, overrides); });
    });
}

// Every child starts from an empty mark, so an entry no longer reported loses the mark it had. An
// archive that is being listed again is skipped, since its rows do not yet match the reported
// positions.
void CDataTree::ApplyEntryMarks(const std::string& archivePath, const std::vector<EntryOverride>& overrides) {
    TreeNode* archive = NodeAtPath(archivePath);
    if (!archive || m_beingListed.count(archive)) return;
    std::vector<TreeMark> marks(archive->children.size());
    for (const EntryOverride& entry : overrides) {
        // A report is used only if its position is still in range and the child there has the same
        // name; e.g. a report for "a.nif" at position 2 where row 2 now reads "b.nif" is dropped
        // and row 2 stays unmarked.
        if (entry.position >= marks.size() || archive->children[entry.position]->text != entry.name) continue;
        TreeMark& mark = marks[entry.position];
        mark.kind = TreeMark::Kind::Overridden;
        mark.loosePath = entry.loosePath;
        mark.state = entry.state;
    }
    for (std::size_t i = 0; i < marks.size(); ++i) m_model->SetMark(archive->children[i].get(), std::move(marks[i]));
}

// Asks about every child that is not an archive, folders included; with none to ask no job starts.
// FindLooseOverrides is not given the stop flag, so cancelling takes effect only once it returns.
void CDataTree::MarkLooseFiles(const TreeNode* folder) {
    std::vector<std::string> names;
    for (const auto& child : folder->children)
        if (!IsArchiveName(child->text)) names.push_back(child->text);
    if (names.empty()) return;
    const std::string path = BuildItemPath(folder);
    CWorkerPool& listings = Listings();
    listings.Start([this, &listings, path, names, data = DataFolderPath(),
                    archiveNames = m_archiveNames](const std::atomic<bool>& stop) {
        std::vector<LooseOverride> overrides = FindLooseOverrides(path, data, names, *archiveNames);
        if (stop) return;
        listings.PostToOwner(
            [this, path, names, overrides = std::move(overrides)] { ApplyLooseMarks(path, names, overrides); });
    });
}

// Only children whose text was among the asked names are touched; children added after the job
// started keep their marks. Each asked child is reset to no mark unless a result names it.
void CDataTree::ApplyLooseMarks(const std::string& folderPath, const std::vector<std::string>& names,
                                const std::vector<LooseOverride>& overrides) {
    TreeNode* folder = NodeAtPath(folderPath);
    if (!folder) return;
    const std::unordered_set<std::string> asked(names.begin(), names.end());
    for (const auto& child : folder->children) {
        if (!asked.count(child->text)) continue;
        TreeMark mark;
        // The loop does not stop at a match, so when several results name the same file the last
        // one's archive and entry are kept.
        for (const LooseOverride& loose : overrides) {
            if (loose.fileName != child->text) continue;
            mark.kind = TreeMark::Kind::Overriding;
            mark.archiveTreePath = loose.archiveTreePath;
            mark.entryName = loose.entryName;
        }
        m_model->SetMark(child.get(), std::move(mark));
    }
}

// Works out one item's mark at once on the calling thread, returning the stored mark when the item
// already has one. Items directly below the root get no mark.
TreeMark CDataTree::CounterpartOf(const TreeNode* item) {
    if (!item || item->mark.kind != TreeMark::Kind::None) return item ? item->mark : TreeMark();
    TreeMark mark;
    const TreeNode* parent = item->parent;
    if (!parent || parent == m_model->Root()) return mark;
    // An entry inside an archive is looked up as a loose copy in the folder holding that archive;
    // only the path and kind are set, so the copy state stays Unknown.
    if (IsArchiveName(parent->text) && parent->parent) {
        CLooseCopyFinder finder(ToNativePath(BuildItemPath(parent->parent)));
        mark.loosePath = finder.Find(item->text);
        if (!mark.loosePath.empty()) mark.kind = TreeMark::Kind::Overridden;
        return mark;
    }
    const std::vector<LooseOverride> found =
        FindLooseOverrides(BuildItemPath(parent), DataFolderPath(), {item->text}, *m_archiveNames);
    if (!found.empty()) {
        mark.kind = TreeMark::Kind::Overriding;
        mark.archiveTreePath = found.front().archiveTreePath;
        mark.entryName = found.front().entryName;
    }
    return mark;
}

// Expands each folder along the path from the top item and returns the item for the path, or null
// when the path is outside the data folder or a component is not found. The remainder keeps its
// leading backslash, which each step requires. Example: data folder + "\Meshes\a.nif" expands the
// top item, finds "Meshes", expands it and finds "a.nif"; the data folder path alone returns the
// top item without expanding it.
TreeNode* CDataTree::Reveal(const std::string& treePath) {
    const std::string data = DataFolderPath();
    if (treePath.compare(0, data.size(), data) != 0) return nullptr;
    TreeNode* node = TopItem();
    std::string_view rest = std::string_view(treePath).substr(data.size());
    while (node && !rest.empty() && rest.front() == '\\') {
        rest.remove_prefix(1);
        m_view->expand(m_model->IndexFromNode(node));  // fills a folder at once
        const std::size_t slash = rest.find('\\');
        node = ChildWithText(node, rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    return node;
}

// Names are compared byte for byte, so a file renamed only in letter case is removed and added
// again unless it is kept.
void CDataTree::RefreshFolder(TreeNode* folder, const std::set<const TreeNode*>& keep) {
    std::vector<std::string> names = ListFolderNames(ToNativePath(BuildItemPath(folder)));
    const std::unordered_set<std::string> onDisk(names.begin(), names.end());
    // Rows are visited from last to first so that removing one does not shift the rows still to be
    // checked. Kept items and items being listed stay even when their files are gone.
    for (int row = static_cast<int>(folder->children.size()) - 1; row >= 0; --row) {
        const TreeNode* child = folder->children[static_cast<std::size_t>(row)].get();
        if (!onDisk.count(child->text) && !keep.count(child) && !m_beingListed.count(child))
            m_model->RemoveChild(folder, row);
    }
    std::unordered_set<std::string> shown;
    for (const auto& child : folder->children) shown.insert(child->text);
    // A missing name goes before the first child that does not list before it, which keeps the
    // order only while the existing children are already in listing order. Example: children "a"
    // and "C" with new name "b": "a" lists before "b", "C" does not, so "b" goes in at row 1.
    for (const std::string& name : names) {
        if (shown.count(name)) continue;
        int row = 0;
        while (row < static_cast<int>(folder->children.size()) &&
               ListsBefore(folder->children[static_cast<std::size_t>(row)]->text, name))
            ++row;
        m_model->InsertChild(folder, row, name);
    }
    // Loose files are marked again, and archives are marked again only when they keep their expand
    // button and are not being listed now.
    MarkLooseFiles(folder);
    for (const auto& child : folder->children)
        if (IsArchiveName(child->text) && child->keepExpandButton && !m_beingListed.count(child.get()))
            MarkArchiveEntries(child.get());
}

// Depth first: each filled folder is brought up to date with its files before its children are
// visited, so children added by the refresh are checked too and items removed by it are not.
void CDataTree::RefreshBelow(TreeNode* node, const std::set<const TreeNode*>& keep) {
    if (!IsFilledFolder(node)) return;
    RefreshFolder(node, keep);
    for (const auto& child : node->children) RefreshBelow(child.get(), keep);
}

void CDataTree::Refresh() {
    // An archive changed in a way its size and time do not show is read again too.
    m_keptIndexes->Clear();
    TreeNode* top = TopItem();
    if (!top) return;
    // The current item and the folders above it stay, even if their files are gone.
    std::set<const TreeNode*> keep;
    // With no current item the invalid index maps to the invisible root, so only the root is kept.
    for (const TreeNode* node = m_model->NodeFromIndex(m_view->currentIndex()); node; node = node->parent)
        keep.insert(node);
    RefreshBelow(top, keep);
}

// Refreshes only the folders the saved file lies in, from the top item down, rather than the whole
// tree. Targets outside the data folder are ignored.
void CDataTree::NoteSaved(const std::string& targetTreePath) {
    const std::string data = DataFolderPath() + "\\";
    if (targetTreePath.compare(0, data.size(), data) != 0) return;
    std::set<const TreeNode*> keep;
    for (const TreeNode* node = m_model->NodeFromIndex(m_view->currentIndex()); node; node = node->parent)
        keep.insert(node);
    // Down the saved file's folders, as far as they are shown.
    TreeNode* folder = TopItem();
    // Example: for "Meshes\Arm\x.nif" the top item, Meshes and Arm are refreshed; at Arm the rest
    // "x.nif" has no backslash and the walk ends. It also ends at the first folder that is not
    // shown filled or cannot be found.
    std::string_view rest = std::string_view(targetTreePath).substr(data.size());
    while (folder && IsFilledFolder(folder)) {
        RefreshFolder(folder, keep);
        const std::size_t slash = rest.find('\\');
        if (slash == std::string_view::npos) break;
        folder = ChildWithText(folder, rest.substr(0, slash));
        rest.remove_prefix(slash + 1);
    }
}

}  // namespace velquor
