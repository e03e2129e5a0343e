#include "app/browser_dlg.h"

namespace velquor {

void CBrowserDlg::OnSelChangedTree(const QModelIndex&, const QModelIndex&) {}

void CBrowserDlg::ShowEntry(TreeNode*) {}

bool CBrowserDlg::ExtractEntry(std::string, std::string&) { return false; }

void CBrowserDlg::HideViewers() {}

}  // namespace velquor
