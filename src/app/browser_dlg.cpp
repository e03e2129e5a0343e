/*
 * Serves as the main browser window: it builds the data tree view, the picture pane, the text and
 * table editors, the toolbar and a bottom status line, then finds the game folder and roots the
 * tree there. Choosing another folder goes through SetGameFolder, which resets every viewer before
 * the tree is re-rooted. Each resize recomputes the layout. Both editors save through the
 * callbacks made by Saving(), which report in the toolbar's status area. Closing asks about
 * unsaved edits, stops the archive listings and stores the window's geometry.
 */
#include "app/browser_dlg.h"

#include "app/about_box.h"
#include "app/app_icons.h"
#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/game_folder.h"
#include "app/layout_rules.h"
#include "browser/data_tree.h"
#include "browser/data_tree_model.h"
#include "browser/data_tree_view.h"
#include "browser/entry_saving.h"
#include "editing/message_boxes.h"
#include "image/picture_pane.h"
#include "platform/install_folder.h"
#include "tables/table_editor.h"
#include "text/text_editor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

namespace velquor {
namespace {

// The window's first client size: its 556 x 361 dialog units at the dialog font.
constexpr int kInitialClientWidth = 834;
constexpr int kInitialClientHeight = 587;
// A note such as "Saved" stays this long, then the single-shot timer clears it.
constexpr int kStatusShownMs = 8000;

// Copies the fields one to one; ControlRect already holds a width and height, not a right and
// bottom.
QRect ToQRect(const ControlRect& r) { return QRect(r.left, r.top, r.width, r.height); }

}  // namespace

// CreateControls must run before OnInitDialog: OnInitDialog roots m_dataTree, sets m_statusLine
// and lays out the tree, pane and editors, so all of them must exist first.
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
    m_dataTree->StopArchiveListings();
    m_shownEditor = nullptr;
    delete m_tableEditor;
    delete m_textEditor;
}

void CBrowserDlg::CreateControls() {
    m_picture = new CPicturePane(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->hide();

    m_tree = new CDataTreeView(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);  // keeps archives of many entries fast to lay out
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long entry paths get a horizontal scroll bar rather than being cut off.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    // The view's model and the archive listing workers are reached through this object (SetRoot,
    // StopArchiveListings).
    m_dataTree = new CDataTree(m_tree);

    // Each editor's save callbacks capture this window, which is why the destructor deletes the
    // editors itself.
    m_textEditor = new CTextEditor(this, Saving());
    m_tableEditor = new CTableEditor(this, Saving());

    // Moving the current tree row is what drives the viewers.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &CBrowserDlg::OnSelChangedTree);

    // The bottom line: what is wrong with the game folder, when anything is.
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setContentsMargins(10, 0, 10, 0);
    // Stays hidden until SetGameFolder is given a non-empty status text.
    m_statusLine->hide();
}

void CBrowserDlg::OnInitDialog() {
    // The About entry: a system menu is not Qt's to extend, so it sits in the
    // window's context menu and on F1.
    auto* aboutKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(aboutKey, &QShortcut::activated, this, &CBrowserDlg::OnAbout);
    auto* openKey = new QShortcut(OpenGameFolderKey(), this);
    connect(openKey, &QShortcut::activated, this, &CBrowserDlg::OnOpenGameFolder);

    setWindowIcon(ProgramIcon());
    // The folder is rooted first; LayoutControls runs last so the toolbar, now made, gets its
    // place too.
    LocateInstallFolder();
    CreateToolBar();
    LayoutControls(width(), height());
}

void CBrowserDlg::LocateInstallFolder() {
    const CAppSettings settings;
    const InstallFolder found = LocateGameFolder(m_commandLineFolder, settings);
    // The message comes before the tree is rooted, and SetGameFolder still runs with whatever
    // folder was found.
    if (found.missingMessageDue) ShowMessageBox(this, MissingInstallFolderText(found));
    SetGameFolder(found.folder, GameFolderStatusText(found));
}

void CBrowserDlg::SetGameFolder(const std::string& installFolder, const QString& statusText) {
    // The viewers, the view mode, the shown editor and the current path are all reset before
    // re-rooting, so nothing refers to an entry of the old tree.
    HideViewers();
    m_viewMode = ViewMode::None;
    m_shownEditor = nullptr;
    m_currentPath.clear();
    m_dataTree->SetRoot(installFolder);
    m_statusLine->setText(statusText);
    m_statusLine->setVisible(!statusText.isEmpty());
    // The status line may have just appeared or gone, which changes the height left for the rest.
    LayoutControls(width(), height());
}

void CBrowserDlg::OnOpenGameFolder() {
    // Declining to drop edits, or cancelling the folder picker (empty result), leaves the current
    // folder as it is.
    if (!ConfirmDiscardEdits()) return;
    const QString picked =
        QFileDialog::getExistingDirectory(this, tr(kOpenGameFolderText), QString::fromStdString(installFolder()));
    if (picked.isEmpty()) return;
    m_dataTree->StopArchiveListings();
    CAppSettings settings;
    QString error;
    const std::optional<InstallFolder> chosen = ChooseGameFolder(picked, settings, &error);
    // On a refused folder only the message is shown; the tree keeps its old root.
    if (!chosen) {
        ShowMessageBox(this, error);
        return;
    }
    SetGameFolder(chosen->folder, GameFolderStatusText(*chosen));
}

void CBrowserDlg::CreateToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);

    struct Button {
        int command;
        const char* text;
        QIcon icon;
        void (CBrowserDlg::*handler)();
    };
    const Button buttons[] = {
        {kCommandSave, "Save", SaveButtonIcon(), &CBrowserDlg::OnSave},
        {kCommandCut, "Cut", CutButtonIcon(), &CBrowserDlg::OnCut},
        {kCommandCopy, "Copy", CopyButtonIcon(), &CBrowserDlg::OnCopy},
        {kCommandPaste, "Paste", PasteButtonIcon(), &CBrowserDlg::OnPaste},
    };
    for (const Button& button : buttons) {
        QAction* action = m_toolBar->addAction(button.icon, tr(button.text));
        // Object names are the lower-case texts, e.g. "Save" gives "save".
        action->setObjectName(QString::fromLatin1(button.text).toLower());
        connect(action, &QAction::triggered, this, button.handler);
        // The separator sets Save apart from the three clipboard buttons.
        if (button.command == kCommandSave) m_toolBar->addSeparator();
    }
    CreateSearchAndTableActions();

    // The status area: the rest of the toolbar, for short notes such as "Saved".
    auto* spacer = new QWidget(m_toolBar);
    // The expanding spacer pushes the status label to the toolbar's right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    m_statusLabel = new QLabel(m_toolBar);
    m_statusLabel->setObjectName(QStringLiteral("status"));
    m_statusLabel->setContentsMargins(0, 0, 8, 0);
    m_toolBar->addWidget(m_statusLabel);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setSingleShot(true);
    // Each ShowStatus restarts the timer, so a new note always gets the full time.
    connect(m_statusTimer, &QTimer::timeout, m_statusLabel, &QLabel::clear);
}

void CBrowserDlg::LayoutControls(int cx, int cy) {
    // The toolbar spans the whole width at its preferred height; a negative width is clamped to 0.
    if (m_toolBar) m_toolBar->setGeometry(0, 0, std::max(cx, 0), m_toolBar->sizeHint().height());
    // The status line takes the bottom of the window; the rest is laid out as before.
    if (m_statusLine && m_statusLine->isVisibleTo(this)) {
        const int height = m_statusLine->sizeHint().height() + 4;
        cy -= height;
        m_statusLine->setGeometry(0, cy, std::max(cx, 0), height);
    }

    const MainWindowLayout layout = ComputeMainWindowLayout(cx, cy);
    m_tree->setGeometry(ToQRect(layout.tree));
    m_picture->setGeometry(ToQRect(layout.viewer));
    // The table editor also places its selector at the layout's selectorLeft, 35 pixels down, and
    // its label at labelRight and labelTop.
    m_tableEditor->Place(ToQRect(layout.viewer), QPoint(layout.selectorLeft, 35), layout.labelRight, layout.labelTop);
    m_textEditor->Place(ToQRect(layout.textView));
    update();
}

void CBrowserDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Resize events can arrive before CreateControls has made the controls; until m_tree exists
    // there is nothing to place.
    if (m_tree) LayoutControls(event->size().width(), event->size().height());
}

void CBrowserDlg::showEvent(QShowEvent* event) {
    // The size and place the window had when it was last closed.
    if (!m_geometryRestored) {
        m_geometryRestored = true;
        const QByteArray geometry = CAppSettings().windowGeometry();
        if (!geometry.isEmpty()) restoreGeometry(geometry);
    }
    QDialog::showEvent(event);
}

void CBrowserDlg::RememberGeometry() {
    CAppSettings settings;
    settings.setWindowGeometry(saveGeometry());
    // Written at once, as the window is about to close.
    settings.sync();
}

void CBrowserDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* open = menu.addAction(tr(kOpenGameFolderText), this, &CBrowserDlg::OnOpenGameFolder);
    open->setShortcut(OpenGameFolderKey());
    menu.addSeparator();
    menu.addAction(tr(kAboutEntryText), this, &CBrowserDlg::OnAbout);
    menu.exec(event->globalPos());
}

void CBrowserDlg::OnAbout() {
    CAboutBox about(this);
    about.setWindowIcon(ProgramIcon());
    about.exec();
}

void CBrowserDlg::ShowStatus(const QString& text) {
    // Notes asked for before the toolbar exists are dropped.
    if (!m_statusLabel) return;
    m_statusLabel->setText(text);
    m_statusTimer->start(kStatusShownMs);
}

QString CBrowserDlg::statusText() const { return m_statusLabel ? m_statusLabel->text() : QString(); }

QString CBrowserDlg::folderStatusText() const {
    // Empty while the line is hidden, whatever text it last had.
    return m_statusLine->isVisibleTo(this) ? m_statusLine->text() : QString();
}

void CBrowserDlg::reject() {
    // Every close of the dialog comes through here; declining keeps the window open with its
    // listings running.
    if (!ConfirmDiscardEdits()) return;
    m_dataTree->StopArchiveListings();
    RememberGeometry();
    QDialog::reject();
}

DocumentSaving CBrowserDlg::Saving() {
    DocumentSaving saving;
    // When WriteSaveTarget fails, no note is shown and the editor is told the save did not happen.
    saving.write = [this](const SaveRequest& request) {
        std::string target;
        if (!WriteSaveTarget(this, request, installFolder(), target)) return false;
        ShowStatus(SavedNote(target));
        return true;
    };
    saving.refuse = [this](const std::string& treePath, const QString& reason) {
        ShowNotSaved(this, treePath, reason);
    };
    return saving;
}

}  // namespace velquor
