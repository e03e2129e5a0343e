#pragma once
// CBrowserDlg: Velquor's one main window. It owns the data tree, the toolbar,
// the status line and the document area, in which the picture pane, the
// table editor or the text editor is shown, and it routes a selected item to
// the editor that shows it. Its actions (the toolbar's, the keys') are its
// action handler's, which the window tells which editor is shown. Members
// that name a step of the tree or an editor forward to the object that does
// the work.

#include "ui/app/view_mode.h"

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

class CCounterpartBanner;
class CDataTree;
class CElidedLabel;
class CSplitHandle;
class CDocumentEditor;
class CGridCtrl;
class CModActions;
class CPictureBar;
class CPicturePane;
class CSearchPanel;
class CTableCsvActions;
class CTableEditor;
class CTextEditor;
class CTreePathSelector;
class CWindowActions;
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
    // The actions Save, Cut, Copy and Paste of the editor shown; nothing without one.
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
    // The banner's buttons: select the loose copy the game reads; compare the
    // shown loose copy with the archive entry it overrides.
    void OnOpenLooseCopy();
    void OnCompareWithOriginal();
    // Whether the item shown has a loose copy to open, or is a loose copy
    // whose document can be compared with the archive entry it overrides.
    bool OffersLooseCopy() const;
    bool OffersOriginal() const;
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
    // Mod packages: made, installed, listed and uninstalled.
    CModActions* modActions() const { return m_modActions; }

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
    // The editor of the document shown; none for a picture, a hex dump or nothing.
    CDocumentEditor* shownEditor() const { return m_shownEditor; }
    CWindowActions* actions() const { return m_actions; }
    const std::string& currentPath() const { return m_currentPath; }
    const std::string& installFolder() const;
    QTreeView* tree() const { return m_tree; }
    DataTreeModel* treeModel() const;
    CDataTree* dataTree() const { return m_dataTree; }
    CPicturePane* picture() const { return m_picture; }
    CPictureBar* pictureBar() const { return m_pictureBar; }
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
    // The bottom line's account of the file shown: where it is on disk and how it is written.
    QString fileStatusText() const;
    // A read-only view: the hex dump of a file no viewer shows, or a table
    // document shown as text.
    QPlainTextEdit* rawView() const { return m_rawView; }
    // Shows the table document as its text (read-only) instead of its grids.
    void ShowTablesAsText(bool asText);
    // Where the document area begins, as the user dragged it; -1 for the left third.
    int split() const { return m_split; }
    void SetSplit(int split);
    CCounterpartBanner* banner() const { return m_banner; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateControls();
    void CreateToolBar();
    // The document shown changed: its editor (or none) goes to the actions, and its name to the title.
    void DocumentChanged();
    void OnInitDialog();
    void LocateInstallFolder();
    void RememberGeometry();
    // A ".txt" file, shown by the table editor or the text editor as its bytes tell.
    void OpenTextFile(const std::string& treePath, const std::string& localPath);
    DocumentSaving Saving();
    // Shows the banner when the item shown has a counterpart.
    void ShowCounterpart(const TreeNode* item);
    // "Velquor - <file>", marked while the document holds unsaved edits.
    void UpdateTitle();
    void SetFileStatus(const QString& text);
    // A file no viewer shows: its bytes in hex.
    void ShowHexDump(const std::string& localPath, const char* why);
    void ShowEntryIn(TreeNode* item);
    QString PlaceOnDisk(const std::string& treePath) const;

    // Controls, in the order the window makes them.
    CPicturePane* m_picture = nullptr;
    CPictureBar* m_pictureBar = nullptr;
    QTreeView* m_tree = nullptr;
    CDataTree* m_dataTree = nullptr;
    CTableEditor* m_tableEditor = nullptr;
    CTextEditor* m_textEditor = nullptr;
    QToolBar* m_toolBar = nullptr;
    CElidedLabel* m_statusLabel = nullptr;
    QTimer* m_statusTimer = nullptr;
    QWidget* m_statusLine = nullptr;
    CElidedLabel* m_fileStatus = nullptr;
    QLabel* m_folderStatus = nullptr;
    QPlainTextEdit* m_rawView = nullptr;
    CWindowActions* m_actions = nullptr;
    CSplitHandle* m_splitHandle = nullptr;
    int m_split = -1;
    CCounterpartBanner* m_banner = nullptr;
    CSearchPanel* m_searchPanel = nullptr;        // made when first opened
    CTreePathSelector* m_pathSelector = nullptr;  // made when a hit is first opened
    CTableCsvActions* m_csvActions = nullptr;
    CModActions* m_modActions = nullptr;

    CDocumentEditor* m_shownEditor = nullptr;  // the editor of the document shown, if any
    ViewMode m_viewMode = ViewMode::None;
    std::string m_currentPath;
    std::string m_counterpartPath;   // the banner's loose copy, or the archive of the original
    std::string m_counterpartEntry;  // the original's entry name
    std::string m_scratchFolder;
    std::string m_commandLineFolder;
    bool m_geometryRestored = false;
    bool m_restoringSelection = false;  // a refused selection change is being undone
};

}  // namespace velquor
