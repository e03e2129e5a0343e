#pragma once
// CBrowserDlg: Velquor's one main window. It owns the data tree, the toolbar,
// the status line and the document area, in which the picture pane, the
// table editor or the text editor is shown, and it routes a selected item to
// the editor that shows it. Its actions (the toolbar's, the keys') are its
// action handler's, which the window tells which editor is shown. Members
// that name a step of the tree or an editor forward to the object that does
// the work.

#include "core/platform/install_folder.h"
#include "ui/app/view_mode.h"
#include "ui/mods/mods_host.h"

#include <QDialog>
#include <QModelIndex>

#include <cstddef>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QTimer;
class QToolBar;
class QTreeView;

namespace velquor {

class CCounterpartBanner;
class CDataTree;
class CElidedLabel;
class CFirstStartPanel;
class CSplitHandle;
class CDocumentEditor;
class CGridCtrl;
class CModActions;
class CModMerge;
class CPictureBar;
class CPicturePane;
class CProblemsPanel;
class CSearchPanel;
class CTableCsvActions;
class CTableEditor;
class CTextEditor;
class CTreeChangeFilter;
class CTreePathSelector;
class CWindowActions;
class DataTreeModel;
class TableGridMap;
struct DocumentSaving;
struct Problem;
struct SearchHit;
struct TreeNode;

class CBrowserDlg : public QDialog, public CModsHost {
    Q_OBJECT
public:
    // scratchFolder: where archive entries are extracted, as paths begin with
    // it. commandLineFolder: the game folder named on the command line (a
    // native path), empty when none.
    explicit CBrowserDlg(std::string scratchFolder, std::string commandLineFolder = {}, QWidget* parent = nullptr);
    ~CBrowserDlg() override;

    // ---- The window
    // Lays out the client area below the menu bar, of that size.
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
    // The same, the dialog opening at start (a native folder; empty: the folder in use).
    void OnOpenGameFolderAt(const QString& start);
    // Shows the tree of another install folder.
    void SetGameFolder(const InstallFolder& folder);
    const InstallFolder& gameFolder() const { return m_installFolder; }
    // F5: the tree read again from disk, and the document shown when its file changed.
    void OnRefresh();
    // "Only what the mods change" in the tree, on or off.
    void ShowOnlyChanged(bool on);
    // "Use the game's registered folder": forgets the folder chosen before.
    void OnUseRegisteredFolder();
    // A short note in the toolbar's status area (for instance after a save).
    void ShowStatus(const QString& text) override;
    // Closing (Escape, the window's Close) asks about unsaved edits first.
    void reject() override;

    // ---- Entry opening
    void OnSelChangedTree(const QModelIndex& current, const QModelIndex& previous);
    void ShowEntry(TreeNode* item) override;
    void HideViewers();
    // The banner's buttons: select the loose copy the game reads; compare the
    // shown loose copy with the archive entry it overrides.
    void OnOpenLooseCopy();
    void OnCompareWithOriginal();
    bool ReadShownOriginal(std::optional<std::string>& bytes) override;
    // The way back from a loose copy: selects the archive entry it overrides.
    void OnOpenOriginal();
    // "Restore the original": after asking, the loose copy shown goes to the
    // mod store and the game reads the archive entry again, which is shown.
    void OnRestoreOriginal();
    // Whether the item shown has a loose copy to open, or is a loose copy
    // whose document can be compared with the archive entry it overrides.
    bool OffersLooseCopy() const;
    bool OffersOriginal() const;
    bool OffersOriginalEntry() const;
    // True when nothing unsaved would be lost: no edits, or the user chose
    // Save (and it worked) or Discard.
    bool ConfirmDiscardEdits() override;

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
    // The installed mods' copies of the file shown: compared and merged.
    CModMerge* modMerge() const { return m_modMerge; }

    // ---- Problems
    // Shows the Problems panel below the document and checks the whole data folder.
    void OnCheck();
    // Opens the problem's file, reaching its tree item as a user would, and
    // selects its cell (a whole row: its heading), or else its line.
    void OpenProblem(const Problem& problem);
    // The panel, once Check has made it.
    CProblemsPanel* problemsPanel() const { return m_problemsPanel; }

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
    const std::string& currentPath() const override { return m_currentPath; }
    const std::string& installFolder() const;
    QTreeView* tree() const override { return m_tree; }
    DataTreeModel* treeModel() const override;
    CDataTree* dataTree() const override { return m_dataTree; }
    CTreeChangeFilter* changeFilter() const { return m_changeFilter; }
    CPicturePane* picture() const { return m_picture; }
    CPictureBar* pictureBar() const { return m_pictureBar; }
    CTableEditor* tableEditor() const override { return m_tableEditor; }
    CTextEditor* textEditor() const { return m_textEditor; }
    QPlainTextEdit* textView() const;
    QComboBox* tableCombo() const;
    QLabel* tableLabel() const;
    const TableGridMap& grids() const;
    CGridCtrl* shownGrid() const;
    QToolBar* toolBar() const { return m_toolBar; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QString statusText() const;
    // The line at the bottom: the game folder's state when something is wrong with it.
    QString folderStatusText() const;
    // The bottom line's account of the file shown: where it is on disk and how it is written.
    QString fileStatusText() const;
    // The bottom line's account of where the selection of the grid shown is, with its line.
    QString selectionStatusText() const;
    // A read-only view: the hex dump of a file no viewer shows, or a table
    // document shown as text.
    QPlainTextEdit* rawView() const { return m_rawView; }
    // Shows the table document as its text (read-only) instead of its grids.
    void ShowTablesAsText(bool asText);
    // Where the document area begins, as the user dragged it; -1 for the left
    // third. A window too narrow for it shows it narrower, and wider again when it grows.
    int split() const { return m_split; }
    void SetSplit(int split);
    CCounterpartBanner* banner() const { return m_banner; }
    CFirstStartPanel* firstStart() const { return m_firstStart; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Enter that no field took presses no button: the window has no default button.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Tab from the tree goes to the document shown.
    bool focusNextPrevChild(bool next) override;

private:
    void CreateControls();
    void CreateToolBar();
    // The menus, built from the window's actions.
    void CreateMenuBar();
    int MenuBarHeight() const;
    // Places the menu bar and the client area, and the controls in it.
    void Relayout();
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
    // Selects the counterpart's item, reaching it as a user would, on the table shown now.
    void OpenCounterpart(const std::string& treePath);
    // The shown file changed on disk (F5, the window activated again): an
    // unedited document is read again, an edited one only when the user says so.
    void CheckShownFileOnDisk();
    // Shows the current item again, on the table shown now.
    void ReloadShownDocument();
    // "Velquor - <file>", marked while the document holds unsaved edits.
    void UpdateTitle();
    void SetFileStatus(const QString& text);
    // A file no viewer shows: its bytes in hex.
    void ShowHexDump(const std::string& localPath, const char* why);
    void ShowEntryIn(TreeNode* item);
    QString PlaceOnDisk(const std::string& treePath) const;
    // Reaches the item of treePath in the tree (listing archives on the way)
    // and, once its document is the one shown, runs show.
    void OpenAndShow(const std::string& treePath, std::function<void()> show);
    // The cell (a table document back from its text) or the line (a table
    // document shown as its text) in the document shown; false when it has none such.
    bool SelectShownCell(std::size_t table, std::size_t row, std::size_t column);
    bool SelectShownLine(std::size_t line);
    // The panel's marks of the document shown, given to its grids.
    void UpdateProblemMarks();
    // A file just written: the panel checks it again.
    void CheckAgain(const std::string& treePath);
    void UpdateSelectionStatus();

    // Controls, in the order the window makes them.
    QWidget* m_client = nullptr;  // the area below the menu bar, which holds every other control
    QMenuBar* m_menuBar = nullptr;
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
    QLabel* m_selectionStatus = nullptr;
    QLabel* m_folderStatus = nullptr;
    QPlainTextEdit* m_rawView = nullptr;
    CWindowActions* m_actions = nullptr;
    CSplitHandle* m_splitHandle = nullptr;
    int m_split = -1;
    CCounterpartBanner* m_banner = nullptr;
    CFirstStartPanel* m_firstStart = nullptr;
    CSearchPanel* m_searchPanel = nullptr;        // made when first opened
    CProblemsPanel* m_problemsPanel = nullptr;    // made at the first Check
    CTreePathSelector* m_pathSelector = nullptr;  // made when a hit is first opened
    CTableCsvActions* m_csvActions = nullptr;
    CTreeChangeFilter* m_changeFilter = nullptr;
    CModActions* m_modActions = nullptr;
    CModMerge* m_modMerge = nullptr;

    CDocumentEditor* m_shownEditor = nullptr;  // the editor of the document shown, if any
    ViewMode m_viewMode = ViewMode::None;
    std::string m_currentPath;
    std::string m_counterpartPath;   // the banner's loose copy, or the archive of the original
    std::string m_counterpartEntry;  // the original's entry name
    std::string m_keptOverDisk;      // what the shown file held on disk when the user chose to keep their edits
    std::string m_scratchFolder;
    std::string m_commandLineFolder;
    bool m_geometryRestored = false;
    bool m_restoringSelection = false;  // a refused selection change is being undone
    bool m_checkingDisk = false;        // the shown file's state on disk is being looked at
    InstallFolder m_installFolder;      // the install folder shown, and where it came from
};

}  // namespace velquor
