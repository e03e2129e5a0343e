// The window's search and its table files: the toolbar's Search and CSV
// entries, and a chosen search hit opened where it lies.

#include "ui/app/browser_dlg.h"

#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"
#include "ui/browser/tree_path_selector.h"
#include "ui/platform/qt_code_page.h"
#include "ui/search/search_panel.h"
#include "ui/tables/table_csv_actions.h"
#include "ui/tables/table_editor.h"
#include "ui/text/text_editor.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace velquor {

void CBrowserDlg::CreateSearchAndTableActions() {
    m_toolBar->addSeparator();
    QAction* search = m_toolBar->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), tr("Search"));
    search->setObjectName(QStringLiteral("search"));
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    search->setToolTip(tr("Search the data folder (Ctrl+Shift+F)"));
    connect(search, &QAction::triggered, this, &CBrowserDlg::OnSearch);

    m_csvActions = new CTableCsvActions(m_tableEditor, this, [this](const QString& note) { ShowStatus(note); });
    QAction* csv = m_toolBar->addAction(tr("CSV"));
    csv->setObjectName(QStringLiteral("csv"));
    csv->setToolTip(tr("Export the shown tables to CSV or TSV files, or import one into the shown table"));
    csv->setMenu(m_csvActions->menu());
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(csv)))
        button->setPopupMode(QToolButton::InstantPopup);
}

void CBrowserDlg::OnSearch() {
    if (!m_searchPanel) {
        m_searchPanel = new CSearchPanel(this);
        connect(m_searchPanel, &CSearchPanel::HitChosen, this, &CBrowserDlg::OpenSearchHit);
        // First over the lower part of the document area, which the window
        // scrolls a chosen cell or line away from; then wherever the user puts it.
        const QRect frame = frameGeometry();
        const int height = std::min(320, frame.height() / 2);
        m_searchPanel->setGeometry(frame.left() + frame.width() / 3, frame.bottom() - height, frame.width() * 2 / 3,
                                   height);
    }
    // The data folder shown now; a search already listed keeps its own.
    const TreeNode* top = m_dataTree->TopItem();
    m_searchPanel->SetDataFolder(top ? BuildItemPath(top) : std::string());
    m_searchPanel->show();
    m_searchPanel->raise();
    m_searchPanel->activateWindow();
    m_searchPanel->patternEdit()->setFocus();
    m_searchPanel->patternEdit()->selectAll();
}

void CBrowserDlg::OpenSearchHit(const SearchHit& hit) {
    if (!m_pathSelector) m_pathSelector = new CTreePathSelector(m_dataTree);
    m_pathSelector->Select(hit.treePath, [this, hit](TreeNode* item) {
        if (!item) {
            ShowStatus(tr("Not in the tree: %1").arg(FromCodePage(hit.treePath)));
            return;
        }
        // The user may have kept the document shown before (Cancel in the unsaved-edits question).
        if (m_currentPath != hit.treePath) return;
        // A table document shown as text shows no cell: back to its grid.
        if (hit.kind == HitKind::Cell && m_asTextAction->isChecked()) m_asTextAction->setChecked(false);
        const bool selected =
            hit.kind == HitKind::Cell
                ? m_viewMode == ViewMode::Table && m_tableEditor->SelectCell(hit.table, hit.row, hit.column)
                : m_viewMode == ViewMode::Text && m_textEditor->SelectLine(hit.line);
        if (!selected) ShowStatus(tr("The file has changed since the search: the hit is no longer there"));
        activateWindow();
    });
}

}  // namespace velquor
