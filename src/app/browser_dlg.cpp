#include "app/browser_dlg.h"

#include "app/about_box.h"
#include "app/app_icons.h"
#include "app/command_ids.h"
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
constexpr int kStatusShownMs = 8000;

QRect ToQRect(const ControlRect& r) { return QRect(r.left, r.top, r.width, r.height); }

}  // namespace

CBrowserDlg::CBrowserDlg(std::string scratchFolder, QWidget* parent)
    : QDialog(parent), m_scratchFolder(std::move(scratchFolder)) {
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
    m_dataTree = new CDataTree(m_tree);

    m_textEditor = new CTextEditor(this, Saving());
    m_tableEditor = new CTableEditor(this, Saving());

    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &CBrowserDlg::OnSelChangedTree);
}

void CBrowserDlg::OnInitDialog() {
    // The About entry: a system menu is not Qt's to extend, so it sits in the
    // window's context menu and on F1.
    auto* aboutKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(aboutKey, &QShortcut::activated, this, &CBrowserDlg::OnAbout);

    setWindowIcon(ProgramIcon());
    LocateInstallFolder();
    CreateToolBar();
    LayoutControls(width(), height());
}

void CBrowserDlg::LocateInstallFolder() {
    const InstallFolder found = FindInstallFolder();
    if (found.source == InstallFolderSource::Default)
        ShowMessageBox(this, QString::fromLatin1(kMissingInstallFolderMessage));
    m_dataTree->SetRoot(found.folder);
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
        action->setObjectName(QString::fromLatin1(button.text).toLower());
        connect(action, &QAction::triggered, this, button.handler);
        if (button.command == kCommandSave) m_toolBar->addSeparator();
    }

    // The status area: the rest of the toolbar, for short notes such as "Saved".
    auto* spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    m_statusLabel = new QLabel(m_toolBar);
    m_statusLabel->setObjectName(QStringLiteral("status"));
    m_statusLabel->setContentsMargins(0, 0, 8, 0);
    m_toolBar->addWidget(m_statusLabel);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setSingleShot(true);
    connect(m_statusTimer, &QTimer::timeout, m_statusLabel, &QLabel::clear);
}

void CBrowserDlg::LayoutControls(int cx, int cy) {
    if (m_toolBar) m_toolBar->setGeometry(0, 0, std::max(cx, 0), m_toolBar->sizeHint().height());

    const MainWindowLayout layout = ComputeMainWindowLayout(cx, cy);
    m_tree->setGeometry(ToQRect(layout.tree));
    m_picture->setGeometry(ToQRect(layout.viewer));
    m_tableEditor->Place(ToQRect(layout.viewer), QPoint(layout.selectorLeft, 35), layout.labelRight, layout.labelTop);
    m_textEditor->Place(ToQRect(layout.textView));
    update();
}

void CBrowserDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_tree) LayoutControls(event->size().width(), event->size().height());
}

void CBrowserDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr(kAboutEntryText), this, &CBrowserDlg::OnAbout);
    menu.exec(event->globalPos());
}

void CBrowserDlg::OnAbout() {
    CAboutBox about(this);
    about.setWindowIcon(ProgramIcon());
    about.exec();
}

void CBrowserDlg::ShowStatus(const QString& text) {
    if (!m_statusLabel) return;
    m_statusLabel->setText(text);
    m_statusTimer->start(kStatusShownMs);
}

QString CBrowserDlg::statusText() const { return m_statusLabel ? m_statusLabel->text() : QString(); }

void CBrowserDlg::reject() {
    if (!ConfirmDiscardEdits()) return;
    m_dataTree->StopArchiveListings();
    QDialog::reject();
}

DocumentSaving CBrowserDlg::Saving() {
    DocumentSaving saving;
    saving.write = [this](const std::string& treePath, std::string_view bytes) {
        std::string target;
        if (!WriteSaveTarget(this, treePath, installFolder(), bytes, target)) return false;
        ShowStatus(SavedNote(target));
        return true;
    };
    saving.refuse = [this](const std::string& treePath, const QString& reason) {
        ShowNotSaved(this, treePath, reason);
    };
    return saving;
}

}  // namespace velquor
