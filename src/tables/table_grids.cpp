#include "app/browser_dlg.h"

namespace velquor {

void CBrowserDlg::LoadTables(const std::string&) {}

}  // namespace velquor
