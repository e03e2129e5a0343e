#include "ui/app/browser_dlg.h"

#include "core/app/layout_rules.h"
#include "core/gamedata/save_target.h"
#include "core/platform/install_folder.h"
#include "core/platform/path_rules.h"
#include "ui/app/about_box.h"
#include "ui/app/app_icons.h"
#include "ui/app/app_settings.h"
#include "ui/app/counterpart_banner.h"
#include "ui/app/elided_label.h"
#include "ui/app/game_folder.h"
#include "ui/app/split_handle.h"
#include "ui/app/window_actions.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"
#include "ui/browser/data_tree_view.h"
#include "ui/browser/entry_saving.h"
#include "ui/editing/message_boxes.h"
#include "ui/image/picture_bar.h"
#include "ui/image/picture_pane.h"
#include "ui/mods/mod_actions.h"
#include "ui/platform/qt_code_page.h"
#include "ui/tables/table_csv_actions.h"
#include "ui/tables/table_editor.h"
#include "ui/text/text_editor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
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
    m_dataTree->StopArchiveListings();
    m_shownEditor = nullptr;
    m_actions->SetShownEditor(nullptr);
    delete m_tableEditor;
    delete m_textEditor;
}

void CBrowserDlg::CreateControls() {
    m_picture = new CPicturePane(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->hide();
    m_pictureBar = new CPictureBar(this);
    connect(m_pictureBar, &CPictureBar::viewChosen, m_picture, &CPicturePane::SetView);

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
    m_dataTree = new CDataTree(m_tree);

    m_textEditor = new CTextEditor(this, Saving());
    m_tableEditor = new CTableEditor(this, Saving());

    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &CBrowserDlg::OnSelChangedTree);

    m_banner = new CCounterpartBanner(this);
    connect(m_banner, &CCounterpartBanner::openLooseCopy, this, &CBrowserDlg::OnOpenLooseCopy);
    connect(m_banner, &CCounterpartBanner::compareWithOriginal, this, &CBrowserDlg::OnCompareWithOriginal);

    m_rawView = new QPlainTextEdit(this);
    m_rawView->setObjectName(QStringLiteral("rawView"));
    m_rawView->setReadOnly(true);
    m_rawView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_rawView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_rawView->hide();

    m_splitHandle = new CSplitHandle(this);
    connect(m_splitHandle, &CSplitHandle::moved, this, &CBrowserDlg::SetSplit);

    // The bottom line: the file shown, where it is on disk and how it is
    // written; and what is wrong with the game folder, when anything is.
    m_statusLine = new QWidget(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    auto* statusLayout = new QHBoxLayout(m_statusLine);
    statusLayout->setContentsMargins(10, 0, 10, 0);
    m_fileStatus = new CElidedLabel(m_statusLine);  // a long path is cut in the middle, its end kept
    m_fileStatus->setObjectName(QStringLiteral("fileStatus"));
    m_fileStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_fileStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folderStatus = new QLabel(m_statusLine);
    m_folderStatus->setObjectName(QStringLiteral("folderStatus"));
    statusLayout->addWidget(m_fileStatus, 1);
    statusLayout->addWidget(m_folderStatus);
    m_statusLine->hide();

    // Every action of the window, and its keys; the editors show some of them in their context menus.
    m_actions = new CWindowActions(this, this);
    m_csvActions = new CTableCsvActions(m_tableEditor, this, [this](const QString& note) { ShowStatus(note); });
    m_modActions = new CModActions(this);
    for (CDocumentEditor* editor :
         {static_cast<CDocumentEditor*>(m_tableEditor), static_cast<CDocumentEditor*>(m_textEditor)}) {
        editor->SetStateChangedHandler([this] {
            UpdateTitle();
            m_actions->Update();
        });
        editor->SetWindowActions([this](std::string_view name) { return m_actions->Action(name); });
    }
}

void CBrowserDlg::OnInitDialog() {
    setWindowIcon(ProgramIcon());
    CreateToolBar();
    LocateInstallFolder();
    LayoutControls(width(), height());
}

void CBrowserDlg::LocateInstallFolder() {
    const CAppSettings settings;
    const InstallFolder found = LocateGameFolder(m_commandLineFolder, settings);
    if (found.missingMessageDue) ShowMessageBox(this, MissingInstallFolderText(found));
    SetGameFolder(found.folder, GameFolderStatusText(found));
}

void CBrowserDlg::SetGameFolder(const std::string& installFolder, const QString& statusText) {
    HideViewers();
    m_viewMode = ViewMode::None;
    m_shownEditor = nullptr;
    m_currentPath.clear();
    m_dataTree->SetRoot(installFolder);
    // Before anything is read from it: a mod operation a kill cut short is finished or rolled back.
    m_modActions->OpenedDataFolder();
    m_folderStatus->setText(statusText);
    m_folderStatus->setVisible(!statusText.isEmpty());
    SetFileStatus({});
    DocumentChanged();
}

void CBrowserDlg::OnOpenGameFolder() {
    if (!ConfirmDiscardEdits()) return;
    const QString picked =
        QFileDialog::getExistingDirectory(this, tr(kOpenGameFolderText), QString::fromStdString(installFolder()));
    if (picked.isEmpty()) return;
    m_dataTree->StopArchiveListings();
    CAppSettings settings;
    QString error;
    const std::optional<InstallFolder> chosen = ChooseGameFolder(picked, settings, error);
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
    options.split = m_split;
    if (m_banner->isVisibleTo(this)) options.bannerHeight = m_banner->sizeHint().height() + 5;
    const MainWindowLayout layout = ComputeMainWindowLayout(cx, cy, options);
    m_banner->setGeometry(ToQRect(layout.banner));
    m_tree->setGeometry(ToQRect(layout.tree));
    m_picture->setGeometry(ToQRect(layout.viewer));
    m_pictureBar->setGeometry(layout.viewer.left, layout.selectorTop, layout.viewer.width,
                              m_pictureBar->sizeHint().height());
    m_tableEditor->Place(ToQRect(layout.viewer), QPoint(layout.selectorLeft, layout.selectorTop), layout.labelRight,
                         layout.labelTop);
    m_textEditor->Place(ToQRect(layout.textView));
    m_rawView->setGeometry(ToQRect(layout.textView));
    m_splitHandle->setGeometry(layout.viewer.left - 5 - kSplitOffset, layout.tree.top, kSplitHandleWidth,
                               layout.tree.height);
    update();
}

void CBrowserDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_tree) LayoutControls(event->size().width(), event->size().height());
}

void CBrowserDlg::showEvent(QShowEvent* event) {
    // The size and place the window had when it was last closed, and its split.
    if (!m_geometryRestored) {
        m_geometryRestored = true;
        const CAppSettings settings;
        const QByteArray geometry = settings.windowGeometry();
        if (!geometry.isEmpty()) restoreGeometry(geometry);
        bool known = false;
        const int split = settings.splitterState().toInt(&known);
        if (known) SetSplit(split);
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

void CBrowserDlg::SetFileStatus(const QString& text) {
    m_fileStatus->SetFullText(text);
    const bool shown = !text.isEmpty() || !m_folderStatus->text().isEmpty();
    if (shown != m_statusLine->isVisibleTo(this)) {
        m_statusLine->setVisible(shown);
        LayoutControls(width(), height());
    }
}

void CBrowserDlg::SetSplit(int split) {
    // The tree and the document each keep some room.
    m_split = split < 0 ? -1 : std::clamp(split, 120, std::max(120, width() - 200));
    LayoutControls(width(), height());
}

void CBrowserDlg::UpdateTitle() {
    const std::string name(PathFileName(m_currentPath));
    setWindowTitle(m_viewMode == ViewMode::None && m_rawView->isHidden()
                       ? QStringLiteral("Velquor")
                       : QStringLiteral("Velquor - %1[*]").arg(FromCodePage(name)));
    setWindowModified(m_shownEditor && m_shownEditor->HasUnsavedEdits());
}

void CBrowserDlg::reject() {
    if (!ConfirmDiscardEdits()) return;
    m_dataTree->StopArchiveListings();
    RememberGeometry();
    QDialog::reject();
}

DocumentSaving CBrowserDlg::Saving() {
    DocumentSaving saving;
    saving.write = [this](const SaveRequest& request) {
        std::string target;
        if (!WriteSaveTarget(this, request, installFolder(), target)) return false;
        ShowStatus(SavedNote(target));
        // The new or changed loose file shows in the tree at once, with its marks.
        if (const std::optional<std::string> saved = SaveTargetPath(request.treePath)) m_dataTree->NoteSaved(*saved);
        return true;
    };
    saving.refuse = [this](const std::string& treePath, const QString& reason) {
        ShowNotSaved(this, treePath, reason);
    };
    return saving;
}

}  // namespace velquor
