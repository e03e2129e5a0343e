#pragma once
// CModsHost: what the mod actions ask of the window that shows the data
// folder, so they need not know the window itself.

#include <QString>

#include <optional>
#include <string>

class QTreeView;

namespace velquor {

class CDataTree;
class CTableEditor;
class DataTreeModel;
struct TreeNode;

class CModsHost {
public:
    virtual CDataTree* dataTree() const = 0;
    virtual QTreeView* tree() const = 0;
    virtual DataTreeModel* treeModel() const = 0;
    // The tree path of the file shown; empty when none is.
    virtual const std::string& currentPath() const = 0;
    virtual void ShowEntry(TreeNode* item) = 0;
    // True when nothing unsaved would be lost (saved, discarded, or none).
    virtual bool ConfirmDiscardEdits() = 0;
    virtual void ShowStatus(const QString& text) = 0;
    // The editor of table documents, which shows the file when it is one.
    virtual CTableEditor* tableEditor() const = 0;
    // The archive entry the file shown overrides: bytes none when it
    // overrides none; false, after a box saying why, when it cannot be read.
    virtual bool ReadShownOriginal(std::optional<std::string>& bytes) = 0;

protected:
    ~CModsHost() = default;
};

}  // namespace velquor
