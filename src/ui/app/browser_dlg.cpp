#include "ui/app/browser_dlg.h"

#include "core/app/layout_rules.h"
#include "core/gamedata/save_target.h"
#include "core/platform/install_folder.h"
#include "core/platform/path_rules.h"
#include "core/platform/wine_prefix.h"
#include "ui/app/about_box.h"
#include "ui/app/app_icons.h"
#include "ui/app/app_settings.h"
#include "ui/app/counterpart_banner.h"
#include "ui/app/elided_label.h"
#include "ui/app/first_start_panel.h"
#include "ui/app/game_folder.h"
#include "ui/app/split_handle.h"
#include "ui/app/window_actions.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"
#include "ui/browser/data_tree_view.h"
#include "ui/browser/entry_saving.h"
#include "ui/browser/tree_change_filter.h"
#include "ui/checks/problems_panel.h"
#include "ui/editing/message_boxes.h"
#include "ui/image/picture_bar.h"
#include "ui/image/picture_pane.h"
#include "ui/mods/mod_actions.h"
#include "ui/mods/mod_merge.h"
#include "ui/platform/qt_code_page.h"
#include "ui/platform/shown_path.h"
#include "ui/search/search_panel.h"
#include "ui/tables/table_csv_actions.h"
#include "ui/tables/table_editor.h"
#include "ui/text/text_editor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace velquor {
namespace {

// The window's first client size: its 556 x 361 dialog units at the dialog font.
constexpr int kInitialClientWidth = 834;
constexpr int kInitialClientHeight = 587;
// The tree and the document each keep some room, whatever the split.
constexpr int kLeastTreeWidth = 120;
constexpr int kLeastDocumentWidth = 200;

int FittedSplit(int split, int width) {
    return std::clamp(split, kLeastTreeWidth, std::max(kLeastTreeWidth, width - kLeastDocumentWidth));
}

constexpr int kStatusShownMs = 8000;

QRect ToQRect(const PixelRect& r) { return QRect(r.left, r.top, r.width, r.height); }

}  // namespace

CBrowserDlg::CBrowserDlg(std::string scratchFolder, std::string commandLineFolder, QWidget* parent)
    : QDialog(parent), m_scratchFolder(std::move(scratchFolder)), m_commandLineFolder(std::move(commandLineFolder)) {
    setWindowTitle(QStringLiteral("Velquor"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(kInitialClientWidth, kInitialClientHeight);
    CreateControls();
    OnInitDialog();
}

// Workers must be gone before the tree they report to, and the editors'
// grids before the window.
CBrowserDlg::~CBrowserDlg() {
    delete m_searchPanel;  // a window of its own, whose workers report here
    m_dataTree->StopArchiveListings();
    m_shownEditor = nullptr;
    m_actions->SetShownEditor(nullptr);
    delete m_tableEditor;
    delete m_textEditor;
}

void CBrowserDlg::CreateControls() {
    // The menu bar on top; every other control in the client area below it.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_picture = new CPicturePane(m_client);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->hide();
    m_pictureBar = new CPictureBar(m_client);
    connect(m_pictureBar, &CPictureBar::viewChosen, m_picture, &CPicturePane::SetView);

    m_tree = new CDataTreeView(m_client);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);  // keeps archives of many entries fast to lay out
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long entry paths get a horizontal scroll bar rather than being cut off.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_dataTree = new CDataTree(m_tree);
    m_changeFilter = new CTreeChangeFilter(m_dataTree);

    m_textEditor = new CTextEditor(m_client, Saving());
    m_tableEditor = new CTableEditor(m_client, Saving());

    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &CBrowserDlg::OnSelChangedTree);

    m_firstStart = new CFirstStartPanel(m_client);
    connect(m_firstStart, &CFirstStartPanel::chooseFolder, this, &CBrowserDlg::OnOpenGameFolderAt);

    m_banner = new CCounterpartBanner(m_client);
    connect(m_banner, &CCounterpartBanner::openLooseCopy, this, &CBrowserDlg::OnOpenLooseCopy);
    connect(m_banner, &CCounterpartBanner::compareWithOriginal, this, &CBrowserDlg::OnCompareWithOriginal);

    m_rawView = new QPlainTextEdit(m_client);
    m_rawView->setObjectName(QStringLiteral("rawView"));
    m_rawView->setReadOnly(true);
    m_rawView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_rawView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_rawView->hide();

    m_splitHandle = new CSplitHandle(m_client);
    connect(m_splitHandle, &CSplitHandle::moved, this, &CBrowserDlg::SetSplit);

    // The bottom line: the file shown, where it is on disk and how it is
    // written; and what is wrong with the game folder, when anything is.
    m_statusLine = new QWidget(m_client);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    auto* statusLayout = new QHBoxLayout(m_statusLine);
    statusLayout->setContentsMargins(10, 0, 10, 0);
    m_fileStatus = new CElidedLabel(m_statusLine);  // a long path is cut in the middle, its end kept
    m_fileStatus->setObjectName(QStringLiteral("fileStatus"));
    m_fileStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_fileStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Where the selection of the grid shown is, with the line of the file it is on.
    m_selectionStatus = new QLabel(m_statusLine);
    m_selectionStatus->setObjectName(QStringLiteral("selectionStatus"));
    m_selectionStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folderStatus = new QLabel(m_statusLine);
    m_folderStatus->setObjectName(QStringLiteral("folderStatus"));
    statusLayout->addWidget(m_fileStatus, 1);
    statusLayout->addWidget(m_selectionStatus);
    statusLayout->addWidget(m_folderStatus);
    m_statusLine->hide();

    // Every action of the window, and its keys; the editors show some of them in their context menus.
    m_actions = new CWindowActions(this, this);
    m_csvActions = new CTableCsvActions(m_tableEditor, this, [this](const QString& note) { ShowStatus(note); });
    m_modActions = new CModActions(this, this);
    m_modMerge = new CModMerge(this, this, m_modActions);
    for (CDocumentEditor* editor :
         {static_cast<CDocumentEditor*>(m_tableEditor), static_cast<CDocumentEditor*>(m_textEditor)}) {
        editor->SetStateChangedHandler([this] {
            UpdateTitle();
            m_actions->Update();
        });
        editor->SetWindowActions([this](std::string_view name) { return m_actions->Action(name); });
    }
    connect(m_tableEditor, &CTableEditor::selectionPlaceChanged, this, &CBrowserDlg::UpdateSelectionStatus);
}

void CBrowserDlg::OnInitDialog() {
    setWindowIcon(ProgramIcon());
    CreateMenuBar();
    // The client area keeps its first size below the menu bar.
    resize(kInitialClientWidth, kInitialClientHeight + MenuBarHeight());
    CreateToolBar();
    LocateInstallFolder();
    Relayout();
}

void CBrowserDlg::LocateInstallFolder() {
    const CAppSettings settings;
    const InstallFolder found = LocateGameFolder(m_commandLineFolder, settings);
    if (found.missingMessageDue) ShowMessageBox(this, MissingInstallFolderText(found));
    SetGameFolder(found);
}

void CBrowserDlg::SetGameFolder(const InstallFolder& folder) {
    HideViewers();
    m_viewMode = ViewMode::None;
    m_shownEditor = nullptr;
    m_currentPath.clear();
    m_installFolder = folder;
    m_dataTree->SetRoot(folder.folder);
    // Before anything is read from it: a mod operation a kill cut short is finished or rolled back.
    m_modActions->OpenedDataFolder();
    m_changeFilter->Update();
    // No game found at all: the document area says so, and what to do.
    const bool noGame = folder.missingMessageDue && !folder.hasDataFolder;
    if (noGame) {
        std::vector<std::string> prefixes;
#ifndef _WIN32
        prefixes = WinePrefixCandidates();
#endif
        m_firstStart->Describe(folder, prefixes);
    }
    m_firstStart->setVisible(noGame);
    const QString statusText = noGame ? QString() : GameFolderStatusText(folder);
    m_folderStatus->setText(statusText);
    m_folderStatus->setVisible(!statusText.isEmpty());
    SetFileStatus({});
    // Problems of another data folder are not this one's.
    if (m_problemsPanel) {
        const TreeNode* top = m_dataTree->TopItem();
        m_problemsPanel->SetDataFolder(top ? BuildItemPath(top) : std::string(), m_dataTree->SharedKeptIndexes());
    }
    DocumentChanged();
}

void CBrowserDlg::OnOpenGameFolder() { OnOpenGameFolderAt({}); }

void CBrowserDlg::OnOpenGameFolderAt(const QString& start) {
    if (!ConfirmDiscardEdits()) return;
    const QString picked = QFileDialog::getExistingDirectory(
        this, tr(kOpenGameFolderText), start.isEmpty() ? GameFolderDialogStart(m_installFolder) : start);
    if (picked.isEmpty()) return;
    m_dataTree->StopArchiveListings();
    CAppSettings settings;
    QString error;
    const std::optional<InstallFolder> chosen = ChooseGameFolder(picked, settings, error);
    if (!chosen) {
        ShowMessageBox(this, error);
        return;
    }
    SetGameFolder(*chosen);
}

void CBrowserDlg::ShowOnlyChanged(bool on) {
    m_changeFilter->SetOn(on);
    const std::size_t changed = m_changeFilter->ChangedCount();
    if (on)
        ShowStatus(changed == 1 ? tr("The mods change 1 archive entry")
                                : tr("The mods change %1 archive entries").arg(changed));
}

void CBrowserDlg::OnUseRegisteredFolder() {
    if (!ConfirmDiscardEdits()) return;
    m_dataTree->StopArchiveListings();
    CAppSettings settings;
    SetGameFolder(ForgetChosenGameFolder(settings));
}

void CBrowserDlg::OnRefresh() {
    // First, so that a note about the document shown read again stays.
    ShowStatus(tr("Read the data folder again"));
    m_modActions->ReadAgain();
    m_dataTree->Refresh();
    m_changeFilter->Update();
    CheckShownFileOnDisk();
}

void CBrowserDlg::CreateToolBar() {
    m_toolBar = new QToolBar(m_client);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);

    // The editor shown takes the actions on the document; a widget that
    // handles a key itself (the text view, a cell being edited) keeps it.
    for (QAction* action : m_actions->ToolBarActions()) {
        if (!action) {
            m_toolBar->addSeparator();
            continue;
        }
        m_toolBar->addAction(action);
        if (action->menu())
            if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action)))
                button->setPopupMode(QToolButton::InstantPopup);
    }

    // The status area: the rest of the toolbar, for short notes such as "Saved"
    // (a long one cut in the middle rather than pushed out of sight).
    m_statusLabel = new CElidedLabel(m_toolBar);
    m_statusLabel->setObjectName(QStringLiteral("status"));
    m_statusLabel->setContentsMargins(8, 0, 8, 0);
    m_toolBar->addWidget(m_statusLabel);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setSingleShot(true);
    connect(m_statusTimer, &QTimer::timeout, m_statusLabel, &CElidedLabel::ClearFullText);
}

void CBrowserDlg::LayoutControls(int cx, int cy) {
    if (m_toolBar) m_toolBar->setGeometry(0, 0, std::max(cx, 0), m_toolBar->sizeHint().height());
    // The status line takes the bottom of the window; the rest is laid out as before.
    if (m_statusLine && m_statusLine->isVisibleTo(this)) {
        const int height = m_statusLine->sizeHint().height() + 2;
        cy -= height;
        m_statusLine->setGeometry(0, cy, std::max(cx, 0), height);
    }

    LayoutOptions options;
    options.split = m_split < 0 ? -1 : FittedSplit(m_split, cx);
    if (m_banner->isVisibleTo(this)) options.bannerHeight = m_banner->sizeHint().height() + 5;
    const MainWindowLayout whole = ComputeMainWindowLayout(cx, cy, options);
    // The Problems panel, while shown, takes the bottom of the document area; the tree keeps its height.
    const int panelHeight = m_problemsPanel && m_problemsPanel->isVisibleTo(this) ? std::clamp(cy / 3, 120, 320) : 0;
    const MainWindowLayout layout = panelHeight > 0 ? ComputeMainWindowLayout(cx, cy - panelHeight, options) : whole;
    if (panelHeight > 0)
        m_problemsPanel->setGeometry(layout.viewer.left, cy - panelHeight, layout.viewer.width,
                                     whole.tree.top + whole.tree.height - (cy - panelHeight));
    m_banner->setGeometry(ToQRect(layout.banner));
    m_tree->setGeometry(ToQRect(whole.tree));
    m_picture->setGeometry(ToQRect(layout.viewer));
    m_pictureBar->setGeometry(layout.viewer.left, layout.selectorTop, layout.viewer.width,
                              m_pictureBar->sizeHint().height());
    m_tableEditor->Place(ToQRect(layout.viewer), QPoint(layout.selectorLeft, layout.selectorTop), layout.labelRight,
                         layout.labelTop);
    m_textEditor->Place(ToQRect(layout.textView));
    m_firstStart->setGeometry(ToQRect(layout.textView));
    m_rawView->setGeometry(ToQRect(layout.textView));
    m_splitHandle->setGeometry(layout.viewer.left - 5 - kSplitOffset, whole.tree.top, kSplitHandleWidth,
                               whole.tree.height);
    update();
}

void CBrowserDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_tree) Relayout();
}

int CBrowserDlg::MenuBarHeight() const { return m_menuBar ? m_menuBar->sizeHint().height() : 0; }

void CBrowserDlg::Relayout() {
    const int top = MenuBarHeight();
    if (m_menuBar) m_menuBar->setGeometry(0, 0, width(), top);
    m_client->setGeometry(0, top, width(), std::max(0, height() - top));
    LayoutControls(m_client->width(), m_client->height());
}

void CBrowserDlg::CreateMenuBar() {
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    for (WindowMenu kind :
         {WindowMenu::File, WindowMenu::Edit, WindowMenu::View, WindowMenu::Tools, WindowMenu::Help}) {
        QMenu* menu = m_menuBar->addMenu(CWindowActions::MenuTitle(kind));
        // What the editor shown can do now, asked when the menu opens.
        connect(menu, &QMenu::aboutToShow, m_actions, &CWindowActions::Update);
        for (QAction* action : m_actions->MenuActions(kind))
            if (action) menu->addAction(action);
            else menu->addSeparator();
    }
}

void CBrowserDlg::showEvent(QShowEvent* event) {
    // The size and place the window had when it was last closed, and its split.
    if (!m_geometryRestored) {
        m_geometryRestored = true;
        const CAppSettings settings;
        const QByteArray geometry = settings.windowGeometry();
        if (!geometry.isEmpty()) restoreGeometry(geometry);
        // Kept as it was left: a window restored maximized only reaches its
        // full width after this, and the layout fits the split to the width.
        bool known = false;
        const int split = settings.splitterState().toInt(&known);
        if (known) {
            m_split = split < 0 ? -1 : std::max(split, kLeastTreeWidth);
            Relayout();
        }
    }
    QDialog::showEvent(event);
}

void CBrowserDlg::RememberGeometry() {
    CAppSettings settings;
    settings.setWindowGeometry(saveGeometry());
    settings.setSplitterState(QByteArray::number(m_split));
    settings.sync();
}

void CBrowserDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(m_actions->Action("openGameFolder"));
    menu.addSeparator();
    menu.addAction(m_actions->Action("about"));
    menu.exec(event->globalPos());
}

void CBrowserDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Back from another program: the file shown may have changed meanwhile.
void CBrowserDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_checkingDisk)
        QMetaObject::invokeMethod(this, &CBrowserDlg::CheckShownFileOnDisk, Qt::QueuedConnection);
}

bool CBrowserDlg::focusNextPrevChild(bool next) {
    if (next && m_tree->hasFocus()) {
        QWidget* document = m_rawView->isVisible()          ? static_cast<QWidget*>(m_rawView)
                            : m_viewMode == ViewMode::Table ? static_cast<QWidget*>(shownGrid())
                            : m_viewMode == ViewMode::Text  ? static_cast<QWidget*>(textView())
                            : m_viewMode == ViewMode::Image ? static_cast<QWidget*>(m_picture)
                                                            : nullptr;
        if (document && document->isVisible()) {
            document->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::focusNextPrevChild(next);
}

void CBrowserDlg::OnAbout() {
    CAboutBox about(this);
    about.setWindowIcon(ProgramIcon());
    about.exec();
}

void CBrowserDlg::ShowStatus(const QString& text) {
    if (!m_statusLabel) return;
    m_statusLabel->SetFullText(text);
    m_statusTimer->start(kStatusShownMs);
}

QString CBrowserDlg::statusText() const { return m_statusLabel ? m_statusLabel->FullText() : QString(); }

QString CBrowserDlg::folderStatusText() const {
    return m_folderStatus->isVisibleTo(m_statusLine) ? m_folderStatus->text() : QString();
}

QString CBrowserDlg::fileStatusText() const { return m_fileStatus->FullText(); }

QString CBrowserDlg::selectionStatusText() const { return m_selectionStatus->text(); }

void CBrowserDlg::UpdateSelectionStatus() {
    m_selectionStatus->setText(m_viewMode == ViewMode::Table ? m_tableEditor->SelectionPlace() : QString());
}

void CBrowserDlg::SetFileStatus(const QString& text) {
    m_fileStatus->SetFullText(text);
    const bool shown = !text.isEmpty() || !m_folderStatus->text().isEmpty();
    if (shown != m_statusLine->isVisibleTo(this)) {
        m_statusLine->setVisible(shown);
        Relayout();
    }
}

void CBrowserDlg::SetSplit(int split) {
    m_split = split < 0 ? -1 : FittedSplit(split, width());
    Relayout();
}

void CBrowserDlg::UpdateTitle() {
    const std::string name(PathFileName(m_currentPath));
    // Which installation is shown, always: several may be on the machine.
    const QString folder = QStringLiteral(" (%1)").arg(ShownPath(m_installFolder.nativeFolder));
    setWindowTitle(m_viewMode == ViewMode::None && m_rawView->isHidden()
                       ? QStringLiteral("Velquor") + folder
                       : QStringLiteral("Velquor - %1[*]").arg(FromCodePage(name)) + folder);
    setWindowModified(m_shownEditor && m_shownEditor->HasUnsavedEdits());
}

void CBrowserDlg::reject() {
    if (!ConfirmDiscardEdits()) return;
    m_dataTree->StopArchiveListings();
    RememberGeometry();
    if (m_searchPanel) m_searchPanel->close();
    QDialog::reject();
}

DocumentSaving CBrowserDlg::Saving() {
    DocumentSaving saving;
    saving.write = [this](const SaveRequest& request) {
        std::string target;
        if (!WriteSaveTarget(this, request, installFolder(), target)) return false;
        ShowStatus(SavedNote(target));
        // The new or changed loose file shows in the tree at once, with its marks.
        if (const std::optional<std::string> saved = SaveTargetPath(request.treePath)) {
            m_dataTree->NoteSaved(*saved);
            CheckAgain(*saved);
        }
        return true;
    };
    saving.refuse = [this](const std::string& treePath, const QString& reason) {
        ShowNotSaved(this, treePath, reason);
    };
    return saving;
}

}  // namespace velquor
