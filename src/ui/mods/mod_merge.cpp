/*
 * Compares, and can merge, the copies that two or more installed mods each wrote of the table file
 * shown in the editor. Offered decides from the shown path and the manifest whether the commands
 * apply. Compare reads each mod's stored copy and the file's original, builds a three-way cell
 * comparison, and packs both into Sources. OnCompareMods hands the comparison to the editor.
 * OnMergeMods also merges the copies and gives the editor a save callback, which writes the merge
 * as a new layer through SaveMerged and then has CModActions read the manifest again.
 */
#include "ui/mods/mod_merge.h"

#include "core/gamedata/archive_paths.h"
#include "core/mods/content_hash.h"
#include "core/mods/document_merge.h"
#include "core/mods/installed_copies.h"
#include "core/mods/merged_copy_save.h"
#include "core/mods/mod_cell_sides.h"
#include "core/mods/mod_store.h"
#include "core/platform/code_page.h"
#include "core/platform/native_path.h"
#include "ui/browser/data_tree.h"
#include "ui/editing/message_boxes.h"
#include "ui/mods/mod_actions.h"
#include "ui/mods/mods_host.h"
#include "ui/tables/table_editor.h"

#include <QApplication>
#include <QWidget>

namespace velquor {
namespace {

// Paths and mod names are held in the code page; this converts them for display.
QString Shown(const std::string& codePageText) { return QString::fromStdString(CodePageToUtf8(codePageText)); }

}  // namespace

CModMerge::CModMerge(QWidget* window, CModsHost* host, CModActions* actions)
    : QObject(window), m_window(window), m_host(host), m_actions(actions) {}

// Empty unless the shown path lies under the data folder past its backslash and does not lead into
// an archive. Example: folder "D" and path "D\x\y" give "x\y"; "D" itself, or "DX\y", give empty.
std::string CModMerge::RelativePath() const {
    const std::string& path = m_host->currentPath();
    const std::string folder = m_host->dataTree()->DataFolderPath();
    if (folder.empty() || path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
        path[folder.size()] != '\\' || LeadsIntoArchive(path))
        return {};
    return path.substr(folder.size() + 1);
}

bool CModMerge::Offered() const {
    const CTableEditor* editor = m_host->tableEditor();
    // The editor must show a table for the same file the tree points at, and at least two layers
    // must lie over that path.
    if (!editor || !editor->ShownTable() || editor->file().treePath != m_host->currentPath()) return false;
    const std::string relative = RelativePath();
    return !relative.empty() && m_actions->installed().StackOf(relative).size() >= 2;
}

std::optional<CModMerge::Sources> CModMerge::Compare() {
    if (!Offered()) return std::nullopt;
    const std::string dataFolder = m_host->dataTree()->DataFolderPath();
    Sources sources;
    sources.relativePath = RelativePath();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const InstalledCopies copies = ReadInstalledCopies(ToNativePath(dataFolder), sources.relativePath);
    QApplication::restoreOverrideCursor();
    const QString file = Shown(sources.relativePath);
    if (!copies.error.empty()) {
        ShowMessageBox(
            m_window,
            tr("The installed mods' copies of %1 cannot be read: %2").arg(file, QString::fromStdString(copies.error)));
        return std::nullopt;
    }
    // The manifest may list two layers while fewer copies can be read. That case gets only a
    // status line, not a box.
    if (copies.copies.size() < 2) {
        m_host->ShowStatus(tr("Fewer than two installed mods change %1").arg(file));
        return std::nullopt;
    }
    // Comparing with another copy in place of a lost one would show, and merge, wrong values.
    if (const InstalledCopy* missing = copies.Missing()) {
        ShowMessageBox(m_window,
                       tr("The mod store no longer holds %1's own copy of %2, so the mods' copies "
                          "cannot be compared or merged.\n\n%3")
                           .arg(QString::fromStdString(missing->mod), file, QString::fromStdString(missing->problem)));
        return std::nullopt;
    }
    std::optional<std::string> original;
    // An empty original is a valid result; only a false return stops here.
    if (!m_host->ReadShownOriginal(original)) return std::nullopt;

    const CModStore store(ToNativePath(dataFolder));
    // With no original, the record keeps an empty hash but still has the shown path.
    sources.record.original = {original ? ContentHash(*original) : std::string(),
                               CodePageToUtf8(m_host->currentPath())};
    std::vector<std::optional<std::string>> sides;
    std::vector<std::string> names;
    for (const InstalledCopy& copy : copies.copies) {
        // The record, sides and names are filled in the same order, one entry per copy.
        sources.record.copies.push_back({copy.hash, store.BlobPath(copy.hash)});
        sides.push_back(copy.bytes);
        names.push_back(copy.mod);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto comparison = std::make_shared<const CThreeWayComparison>(std::move(original), std::move(sides));
    QApplication::restoreOverrideCursor();
    // The comparison works only when every side holds tables; otherwise nothing is handed to the
    // editor.
    if (!comparison->ByCells()) {
        ShowMessageBox(m_window,
                       tr("Not every copy of %1 holds tables, so they cannot be compared by cells.").arg(file));
        return std::nullopt;
    }
    sources.sides = std::make_shared<const CModCellSides>(std::move(comparison), std::move(names));
    // The file holds what the top layer wrote, unless someone edited it since.
    const std::vector<LayerRef> stack = m_actions->installed().StackOf(sources.relativePath);
    // The last layer in the stack is the top one. Its written hash differs from the editor's bytes
    // when the file was changed after that layer wrote it.
    sources.editedSince = !stack.empty() && m_actions->installed().Layer(stack.back()).writtenHash !=
                                                ContentHash(m_host->tableEditor()->file().bytes);
    return sources;
}

bool CModMerge::OnCompareMods() {
    const std::optional<Sources> sources = Compare();
    if (!sources) return false;
    // Only the comparison is shown; the file's bytes are left as they are.
    m_host->tableEditor()->SetModSides(sources->sides);
    return true;
}

bool CModMerge::OnMergeMods() {
    std::optional<Sources> sources = Compare();
    if (!sources) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The merge is built from the comparison already held in sides, so it uses the same copies the
    // editor shows.
    const DocumentMerge merged = MergeCopies(sources->sides->Comparison());
    QApplication::restoreOverrideCursor();
    if (!merged.failure.empty()) {
        ShowMessageBox(m_window, tr("The mods' copies of %1 cannot be merged: %2")
                                     .arg(Shown(sources->relativePath), QString::fromStdString(merged.failure)));
        return false;
    }
    CTableEditor* editor = m_host->tableEditor();
    editor->SetModSides(sources->sides);
    // Sources moves into a shared_ptr that the save callback captures, so it lives as long as the
    // editor keeps the callback.
    auto shared = std::make_shared<const Sources>(std::move(*sources));
    if (!editor->ApplyMerge(merged.bytes,
                            [this, shared](const std::string& bytes) { return SaveMerged(*shared, bytes); }))
        return false;
    // Conflicts are counted on the same sides object that the editor received.
    const std::size_t conflicts = shared->sides->CellConflicts();
    QString note = conflicts == 0 ? tr("Merged; no cell is in conflict. Save writes the merge.")
                                  : tr("Merged; %1 cell(s) in conflict hold the later mod's value until you "
                                       "take one. Save writes the merge.")
                                        .arg(conflicts);
    // The merge is made of the mods' copies alone: an edit made since they were installed is not in it.
    if (shared->editedSince)
        note += QLatin1Char(' ') + tr("The file was edited since the mods were installed; Undo gives the edit "
                                      "back, and Save keeps it in the mod store.");
    m_host->ShowStatus(note);
    return true;
}

// Called by the editor when the merge is saved. It returns false after a failure box, or true
// after the layer is written.
bool CModMerge::SaveMerged(const Sources& sources, const std::string& bytes) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MergedCopySave save =
        SaveMergedCopy(m_host->dataTree()->DataFolderPath(), sources.relativePath, bytes, sources.record);
    QApplication::restoreOverrideCursor();
    if (!save.result.ok) {
        ShowSaveFailure(m_window, Shown(sources.relativePath), QString::fromStdString(save.result.error));
        return false;
    }
    // Read again so the new layer shows up in the manifest and in the tree's marks.
    m_actions->ReadAgain();
    m_host->ShowStatus(tr("Saved the merge as the layer \"%1\"; the mod store keeps the copy it replaced")
                           .arg(QString::fromStdString(save.layer)));
    return true;
}

}  // namespace velquor
