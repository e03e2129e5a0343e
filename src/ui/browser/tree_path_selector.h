#pragma once
// CTreePathSelector: makes the item of a tree path the data tree's current
// item, reaching it as a user would: every folder on the way is expanded,
// and an archive is listed and its listing waited for.

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QTimer;

namespace velquor {

class CDataTree;
struct TreeNode;

class CTreePathSelector : public QObject {
    Q_OBJECT
public:
    explicit CTreePathSelector(CDataTree* tree);

    // Goes to the item of treePath, makes it current and selected, then calls
    // done with it; done gets null when the tree has no such item. A later
    // call replaces one still on its way, whose done is then never called.
    void Select(const std::string& treePath, std::function<void(TreeNode*)> done);
    bool IsPending() const { return static_cast<bool>(m_done); }

private:
    void Advance();
    void Finish(TreeNode* item);
    void Abandon();

    CDataTree* m_tree;
    QTimer* m_retry;
    std::vector<std::string> m_texts;  // the items' texts below "GameDataSets"
    std::vector<TreeNode*> m_reached;  // the top item, then the item of each text reached
    std::function<void(TreeNode*)> m_done;
    int m_quietChecks = 0;  // checks in a row that found no listing running
};

}  // namespace velquor
