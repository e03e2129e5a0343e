#pragma once
// CBrowserDlg: Velquor's one main window. It owns the data tree, the toolbar,
// the status line and the document area, in which the picture pane, the
// table editor or the text editor is shown, and it routes: a selected item
// to the editor that shows it, the toolbar's commands to the editor shown.
// Members that name a step of the tree or an editor forward to the object
// that does the work.

#include "app/view_mode.h"

#include <QDialog>
#include <QModelIndex>

#include <cstddef>
#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QToolBar;
class QTreeView;

namespace velquor {

class CDataTree;
class CDocumentEditor;
class CGridCtrl;
class CPicturePane;
class CSearchPanel;
class CTableCsvActions;
class CTableEditor;
class CTextEditor;
class CTreePathSelector;
class DataTreeModel;
class TableGridMap;
struct DocumentSaving;
struct SearchHit;
struct TreeNode;

class CBrowserDlg : public QDialog {
    Q_OBJECT
public:
    // scratchFolder: where archive entries are extracted, as paths begin with
    // it. commandLineFolder: the game folder named on the command line (a
    // native path), empty when none.
    explicit CBrowserDlg(std::string scratchFolder, std::string commandLineFolder = {}, QWidget* parent = nullptr);
    ~CBrowserDlg() override;

    // ---- The window
    void LayoutControls(int cx, int cy);
    void OnSave();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnAbout();
    // "Open game folder...": the user picks the game's folder, and the tree
    // starts again from its GameDataSets (after the unsaved-edits question).
    void OnOpenGameFolder();
    // Shows the tree of another install folder (an InstallFolder's fields).
    void SetGameFolder(const std::string& installFolder, const QString& statusText);
    // A short note in the toolbar's status area (for instance after a save).
    void ShowStatus(const QString& text);
    // Closing (Escape, the window's Close) asks about unsaved edits first.
    void reject() override;

    // ---- Entry opening
    void OnSelChangedTree(const QModelIndex& current, const QModelIndex& previous);
    void ShowEntry(TreeNode* item);
    void HideViewers();
    // True when nothing unsaved would be lost: no edits, or the user chose
    // Save (and it worked) or Discard.
    bool ConfirmDiscardEdits();

    // ---- Search and table files
    // Shows the search window (Ctrl+Shift+F).
    void OnSearch();
    // Opens the hit's file, reaching its tree item as a user would, and
    // selects its cell or line.
    void OpenSearchHit(const SearchHit& hit);
    CSearchPanel* searchPanel() const { return m_searchPanel; }
    CTableCsvActions* csvActions() const { return m_csvActions; }

    // ---- Forwards to the data tree and the editors
    std::string BuildItemPath(const TreeNode* item) const;
    void OnItemExpandingTree(const QModelIndex& index);
    void ExpandItem(TreeNode* item);
    bool ExtractEntry(std::string treePath, std::string& localPath);
    void LoadTables(const std::string& text);
    void FillGrid(std::size_t table);
    void OnSelChangeTableCombo();
    bool SaveTables(const std::string& treePath);
    void SaveText();

    ViewMode viewMode() const { return m_viewMode; }
    const std::string& currentPath() const { return m_currentPath; }
    const std::string& installFolder() const;
    QTreeView* tree() const { return m_tree; }
    DataTreeModel* treeModel() const;
    CDataTree* dataTree() const { return m_dataTree; }
    CPicturePane* picture() const { return m_picture; }
    CTableEditor* tableEditor() const { return m_tableEditor; }
    CTextEditor* textEditor() const { return m_textEditor; }
    QPlainTextEdit* textView() const;
    QComboBox* tableCombo() const;
    QLabel* tableLabel() const;
    const TableGridMap& grids() const;
    CGridCtrl* shownGrid() const;
    QToolBar* toolBar() const { return m_toolBar; }
    QString statusText() const;
    // The line at the bottom: the game folder's state when something is wrong with it.
    QString folderStatusText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateControls();
    void CreateToolBar();
    void CreateSearchAndTableActions();
    void OnInitDialog();
    void LocateInstallFolder();
    void RememberGeometry();
    // A ".txt" file, shown by the table editor or the text editor as its bytes tell.
    void OpenTextFile(const std::string& treePath, const std::string& localPath);
    DocumentSaving Saving();

    // Controls, in the order the window makes them.
    CPicturePane* m_picture = nullptr;
    QTreeView* m_tree = nullptr;
    CDataTree* m_dataTree = nullptr;
    CTableEditor* m_tableEditor = nullptr;
    CTextEditor* m_textEditor = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_statusLabel = nullptr;
    QTimer* m_statusTimer = nullptr;
    QLabel* m_statusLine = nullptr;
    CSearchPanel* m_searchPanel = nullptr;        // made when first opened
    CTreePathSelector* m_pathSelector = nullptr;  // made when a hit is first opened
    CTableCsvActions* m_csvActions = nullptr;

    CDocumentEditor* m_shownEditor = nullptr;  // the editor of the document shown, if any
    ViewMode m_viewMode = ViewMode::None;
    std::string m_currentPath;
    std::string m_scratchFolder;
    std::string m_commandLineFolder;
    bool m_geometryRestored = false;
    bool m_restoringSelection = false;  // a refused selection change is being undone
};

}  // namespace velquor
