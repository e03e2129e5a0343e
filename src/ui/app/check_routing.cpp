// The window's Problems panel: the check of the data folder started from the
// toolbar, a chosen problem opened at its cell or line, the marks of the
// document shown kept up to date, and a saved file checked again.

#include "ui/app/browser_dlg.h"

#include "core/checks/problem_marks.h"
#include "ui/browser/data_tree.h"
#include "ui/checks/problems_panel.h"
#include "ui/tables/table_editor.h"

namespace velquor {

void CBrowserDlg::OnCheck() {
    if (!m_problemsPanel) {
        m_problemsPanel = new CProblemsPanel(m_client);
        m_problemsPanel->hide();
        connect(m_problemsPanel, &CProblemsPanel::problemChosen, this, &CBrowserDlg::OpenProblem);
        connect(m_problemsPanel, &CProblemsPanel::problemsChanged, this, &CBrowserDlg::UpdateProblemMarks);
        connect(m_problemsPanel, &CProblemsPanel::closeRequested, this, [this] {
            m_problemsPanel->CancelCheck();
            m_problemsPanel->hide();
            Relayout();
        });
    }
    // The check reads the files as they are on disk: edits not saved yet are checked once saved.
    const TreeNode* top = m_dataTree->TopItem();
    m_problemsPanel->SetDataFolder(top ? BuildItemPath(top) : std::string(), m_dataTree->SharedKeptIndexes());
    if (!m_problemsPanel->isVisible()) {
        m_problemsPanel->show();
        Relayout();
    }
    m_problemsPanel->StartCheck();
}

void CBrowserDlg::OpenProblem(const Problem& problem) {
    OpenAndShow(problem.treePath, [this, problem] {
        bool shown = true;
        if (problem.tableIndex != Problem::kNone && problem.rowIndex != Problem::kNone)
            shown = SelectShownCell(problem.tableIndex, problem.rowIndex,
                                    problem.columnIndex == Problem::kNone ? 0 : problem.columnIndex);
        else if (problem.line > 0) shown = SelectShownLine(problem.line);
        if (!shown) ShowStatus(tr("The file has changed since the check: the problem is no longer where it was"));
    });
}

void CBrowserDlg::UpdateProblemMarks() {
    if (m_viewMode != ViewMode::Table) return;
    m_tableEditor->SetProblemMarks(m_problemsPanel ? m_problemsPanel->MarksOf(m_currentPath) : nullptr);
}

void CBrowserDlg::CheckAgain(const std::string& treePath) {
    if (m_problemsPanel) m_problemsPanel->CheckAgain(treePath);
}

}  // namespace velquor
