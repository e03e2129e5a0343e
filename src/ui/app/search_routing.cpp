// The window's search: the search window, and a chosen search hit opened
// where it lies.

#include "ui/app/browser_dlg.h"

#include "ui/app/window_actions.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"
#include "ui/browser/tree_path_selector.h"
#include "ui/platform/qt_code_page.h"
#include "ui/search/search_panel.h"
#include "ui/tables/table_editor.h"
#include "ui/text/text_editor.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velquor {

void CBrowserDlg::OnSearch() {
    if (!m_searchPanel) {
        // A window of its own, not one kept above the main window: an opened
        // hit brings the main window forward, where the panel would hide it.
        m_searchPanel = new CSearchPanel(nullptr);
        connect(m_searchPanel, &CSearchPanel::hitChosen, this, &CBrowserDlg::OpenSearchHit);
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
    OpenAndShow(hit.treePath, [this, hit] {
        const bool selected =
            hit.kind == HitKind::Cell ? SelectShownCell(hit.table, hit.row, hit.column) : SelectShownLine(hit.line);
        if (!selected) ShowStatus(tr("The file has changed since the search: the hit is no longer there"));
    });
}

void CBrowserDlg::OpenAndShow(const std::string& treePath, std::function<void()> show) {
    if (!m_pathSelector) m_pathSelector = new CTreePathSelector(m_dataTree);
    m_pathSelector->Select(treePath, [this, treePath, show = std::move(show)](TreeNode* item) {
        if (!item) {
            ShowStatus(tr("Not in the tree: %1").arg(FromCodePage(treePath)));
            return;
        }
        // The user may have kept the document shown before (Cancel in the unsaved-edits question).
        if (m_currentPath != treePath) return;
        show();
        raise();
        activateWindow();
    });
}

bool CBrowserDlg::SelectShownCell(std::size_t table, std::size_t row, std::size_t column) {
    if (m_viewMode != ViewMode::Table) return false;
    // A table document shown as text shows no cell: back to its grid.
    QAction* asText = m_actions->Action("asText");
    if (asText->isChecked()) asText->setChecked(false);
    return m_tableEditor->SelectCell(table, row, column);
}

bool CBrowserDlg::SelectShownLine(std::size_t line) {
    if (m_viewMode == ViewMode::Text) return m_textEditor->SelectLine(line);
    if (m_viewMode != ViewMode::Table) return false;
    // A table document's line: shown in its text.
    QAction* asText = m_actions->Action("asText");
    if (!asText->isChecked()) asText->setChecked(true);
    return SelectViewLine(m_rawView, line);
}

}  // namespace velquor
