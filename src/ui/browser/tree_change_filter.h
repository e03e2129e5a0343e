#pragma once
// CTreeChangeFilter: "Only what the mods change" in the data tree. While on,
// the tree shows only the archive entries whose loose copy differs from them,
// those loose copies, and the folders and archives on the way to them; rows
// the tree adds meanwhile (a folder read, an archive listed) follow the same
// rule. What the mods change is worked out by one walk of the data folder
// when the filter is switched on, and again on F5.

#include <QObject>

#include <string>
#include <unordered_set>

namespace velquor {

class CDataTree;
struct TreeNode;

class CTreeChangeFilter : public QObject {
    Q_OBJECT
public:
    explicit CTreeChangeFilter(CDataTree* tree);

    void SetOn(bool on);
    bool IsOn() const { return m_on; }
    // Works out again what the mods change (after the files changed), while on.
    void Update();
    // How many archive entries the mods change, as last worked out.
    std::size_t ChangedCount() const { return m_changed; }

private:
    void Collect();
    // Hides or shows the rows below node, and below its children.
    void ApplyBelow(TreeNode* node);
    bool Keeps(const TreeNode* node) const;

    CDataTree* m_tree;
    bool m_on = false;
    // The changed entries' and loose copies' tree paths, and every path above them.
    std::unordered_set<std::string> m_kept;
    std::size_t m_changed = 0;
};

}  // namespace velquor
