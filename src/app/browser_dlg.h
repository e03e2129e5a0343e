#pragma once
// CBrowserDlg: Velquor's one main window. It owns every control and every
// piece of document state. Its members are defined by subsystem, each group in
// the folder named beside it, and stay thin: the rules they follow are core
// functions with tests of their own.

#include "app/view_mode.h"
#include "tables/table_grid_map.h"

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

class CPicturePane;
class DataTreeModel;
struct TreeNode;
class ArchiveListings;

class CBrowserDlg : public QDialog {
    Q_OBJECT
public:
    // scratchFolder: where archive entries are extracted, as paths begin with it.
    explicit CBrowserDlg(std::string scratchFolder, QWidget* parent = nullptr);
    ~CBrowserDlg() override;

    // ---- Main window (src/app/browser_dlg.cpp, main_window_commands.cpp)
    void LayoutControls(int cx, int cy);
    void OnSave();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnAbout();
    // A short note in the toolbar's status area (for instance after a save).
    void ShowStatus(const QString& text);
    // Closing (Escape, the window's Close) asks about unsaved edits first.
    void reject() override;

    ViewMode viewMode() const { return m_viewMode; }
    const std::string& installFolder() const { return m_installFolder; }
    const std::string& currentPath() const { return m_currentPath; }
    QTreeView* tree() const { return m_tree; }
    DataTreeModel* treeModel() const { return m_treeModel; }
    QPlainTextEdit* textView() const { return m_textView; }
    CPicturePane* picture() const { return m_picture; }
    QComboBox* tableCombo() const { return m_tableCombo; }
    QLabel* tableLabel() const { return m_tableLabel; }
    QToolBar* toolBar() const { return m_toolBar; }
    const TableGridMap& grids() const { return m_grids; }
    CGridCtrl* shownGrid() const { return m_shownGrid; }
    QString statusText() const;

    // ---- Data tree (src/browser/data_tree.cpp)
    std::string BuildItemPath(const TreeNode* item) const;
    void OnItemExpandingTree(const QModelIndex& index);
    void ExpandItem(TreeNode* item);

    // ---- Archive listing (src/browser/archive_listing.cpp)
    void StartArchiveListing(TreeNode* archiveItem);
    void StopArchiveListings();

    // ---- Entry opening (src/browser/entry_opening.cpp)
    void OnSelChangedTree(const QModelIndex& current, const QModelIndex& previous);
    void ShowEntry(TreeNode* item);
    bool ExtractEntry(std::string treePath, std::string& localPath);
    void HideViewers();

    // ---- Text documents (src/text/text_view.cpp)
    bool OpenTextEntry(const std::string& localPath);
    void SaveText();
    // True when nothing unsaved would be lost: no edits, or the user chose
    // Save (and it worked) or Discard.
    bool ConfirmDiscardEdits();

    // ---- Table documents (src/tables/table_grids.cpp, table_saving.cpp)
    void LoadTables(const std::string& text);
    void FillGrid(std::size_t table);
    void OnSelChangeTableCombo();
    bool SaveTables(const std::string& treePath);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateControls();
    void CreateToolBar();
    void OnInitDialog();
    void LocateInstallFolder();

    // Controls, in the order the window makes them.
    QLabel* m_tableLabel = nullptr;
    QComboBox* m_tableCombo = nullptr;
    QPlainTextEdit* m_textView = nullptr;
    CPicturePane* m_picture = nullptr;
    QTreeView* m_tree = nullptr;
    DataTreeModel* m_treeModel = nullptr;

    CGridCtrl* m_shownGrid = nullptr;
    TableGridMap m_grids;
    std::string m_installFolder;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_statusLabel = nullptr;
    QTimer* m_statusTimer = nullptr;
    ViewMode m_viewMode = ViewMode::None;
    std::string m_currentPath;
    std::string m_tableText;
    std::string m_textFileBytes;  // the text view's file as read: an unedited text saves as it was
    bool m_wasUtf16 = false;
    std::string m_scratchFolder;
    ArchiveListings* m_listings = nullptr;
};

}  // namespace velquor
