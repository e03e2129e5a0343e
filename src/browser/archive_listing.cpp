#include "app/browser_dlg.h"

namespace velquor {

void CBrowserDlg::StartArchiveListing(TreeNode*) {}

void CBrowserDlg::StopArchiveListings() {}

}  // namespace velquor
