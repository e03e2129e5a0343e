/*
 * Saves the table document: any open cell edit is committed, the document is turned into bytes and
 * written to the save target, and only then marked saved.
 */
#include "app/browser_dlg.h"
#include "tables/table_document.h"
#include "text/document_saving.h"
#include "gamedata/save_target.h"

namespace velquor {

// Writes the document with every edited table in its place; nothing else changes.
bool CBrowserDlg::SaveTables(const std::string& treePath) {
    CTableDocument* document = m_grids.Document();
    if (!document) return false;
    // This comes first, or a cell still being edited would be left out of the bytes.
    if (m_shownGrid) m_shownGrid->CommitEdit();
    std::string bytes, reason;
    if (!document->SaveBytes(bytes, reason)) {
        ShowSaveFailure(this, SaveTargetPath(treePath).value_or(treePath), QString::fromStdString(reason));
        return false;
    }
    std::string target;
    if (!WriteSaveTarget(this, treePath, m_installFolder, bytes, target)) return false;
    document->MarkSaved();
    ShowStatus(SavedNote(target));
    return true;
}

}  // namespace velquor
