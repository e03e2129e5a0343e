#include "app/browser_dlg.h"

namespace velquor {

bool CBrowserDlg::OpenTextEntry(const std::string&) { return false; }

void CBrowserDlg::SaveText() {}

bool CBrowserDlg::SaveTables(const std::string&) { return false; }

bool CBrowserDlg::ConfirmDiscardEdits() { return true; }

}  // namespace velquor
