// The window's routing: a selected tree item to the viewer that shows it,
// and the forwards to the data tree and the editors.

#include "ui/app/browser_dlg.h"

#include "core/archive/entry_extraction.h"
#include "core/archive/kept_archive_indexes.h"
#include "core/gamedata/archive_paths.h"
#include "core/gamedata/document_kind.h"
#include "core/gamedata/entry_files.h"
#include "core/gamedata/save_target.h"
#include "core/mods/mod_store.h"
#include "core/mods/original_restore.h"
#include "core/platform/file_reading.h"
#include "core/platform/native_path.h"
#include "core/platform/path_rules.h"
#include "core/text/file_description.h"
#include "core/text/text_codec.h"
#include "ui/app/counterpart_banner.h"
#include "ui/app/window_actions.h"
#include "ui/browser/data_tree.h"
#include "ui/browser/data_tree_model.h"
#include "ui/browser/tree_path_selector.h"
#include "ui/editing/message_boxes.h"
#include "ui/image/picture_bar.h"
#include "ui/image/picture_pane.h"
#include "ui/platform/qt_code_page.h"
#include "ui/platform/shown_path.h"
#include "ui/tables/table_editor.h"
#include "ui/text/text_editor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>

namespace velquor {
namespace {

// Takes the file-name part of a code-page path and converts it to a QString, for the short names
// in questions and status lines.
QString FileNameOf(const std::string& path) { return FromCodePage(std::string(PathFileName(path))); }

}  // namespace

// Runs on each change of the tree's current item. The new item is shown only once the shown
// document's edits are saved or discarded, or when there are none; an invalid current index shows
// nothing.
void CBrowserDlg::OnSelChangedTree(const QModelIndex& current, const QModelIndex& previous) {
    // The flag is set only around the queued setCurrentIndex below, so putting the old item back
    // neither asks about edits again nor shows that item anew.
    if (m_restoringSelection) return;
    if (!ConfirmDiscardEdits()) {
        // The item whose document is still shown becomes current and selected
        // again once the view has finished with the event that moved it (a
        // click selects the clicked item only after making it current).
        QMetaObject::invokeMethod(
            this,
            [this, shown = QPersistentModelIndex(previous)] {
                m_restoringSelection = true;
                m_tree->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect);
                m_restoringSelection = false;
            },
            Qt::QueuedConnection);
        return;
    }
    ShowEntry(current.isValid() ? treeModel()->NodeFromIndex(current) : nullptr);
}

// Hides every viewer and forgets the counterpart, so the Offers... tests and ShowCounterpart start
// empty for the next document. Relayout runs only when the banner was visible, since only then
// does the layout change.
void CBrowserDlg::HideViewers() {
    if (m_banner->isVisibleTo(this)) {
        m_banner->hide();
        Relayout();
    }
    m_counterpartPath.clear();
    m_counterpartEntry.clear();
    m_picture->hide();
    m_pictureBar->hide();
    m_textEditor->Hide();
    m_tableEditor->Hide();
    m_rawView->hide();
    // Clearing drops a previous hex dump or table text, so none of it remains behind the next
    // viewer.
    m_rawView->clear();
    // Another document shows as itself.
    QAction* asText = m_actions->Action("asText");
    // The blocker keeps the unchecking from emitting the action's signals while no document is
    // shown.
    const QSignalBlocker quiet(asText);
    asText->setChecked(false);
}

// Resets the viewers, the disk copy kept over, the status, the mode and the shown editor, so
// ShowEntryIn only sets what the new document uses. DocumentChanged then updates actions, title,
// problem marks and selection status from the result, even when nothing could be shown.
void CBrowserDlg::ShowEntry(TreeNode* item) {
    HideViewers();
    // These disk bytes belong to the previous document's "Keep mine" answer in
    // CheckShownFileOnDisk only.
    m_keptOverDisk.clear();
    ShowStatus({});  // a note about the file shown before ("Saved ...") would mislead
    m_viewMode = ViewMode::None;
    m_shownEditor = nullptr;
    ShowEntryIn(item);
    DocumentChanged();
}

void CBrowserDlg::DocumentChanged() {
    m_actions->SetShownEditor(m_shownEditor);
    UpdateTitle();
    UpdateProblemMarks();
    UpdateSelectionStatus();
}

// Shows one tree item. Null, the root, names without extension and archives return early with an
// empty status and the mode left at None. An archive entry is first extracted to the scratch
// folder and read from there, while m_currentPath keeps the tree path.
void CBrowserDlg::ShowEntryIn(TreeNode* item) {
    // Cleared first, so an early return leaves no previous file's place on disk in the status.
    SetFileStatus({});
    if (!item || item == treeModel()->Root()) return;
    const std::string path = BuildItemPath(item);
    // The top item, folders, placeholders, files without extension and archives show nothing.
    if (PathExtension(item->text).empty() || IsArchiveName(item->text)) return;

    std::string localPath;
    if (LeadsIntoArchive(path)) {
        if (!ExtractEntry(path, localPath)) return;
    } else {
        localPath = path;
    }
    // Set before any viewer opens, so ShowHexDump's status line uses this document's path.
    m_currentPath = path;

    switch (KindFromName(item->text)) {
    case DocumentKind::Picture:
        // A picture no decoder reads is still a file the user may want to look into.
        if (!m_picture->LoadPicture(localPath)) return ShowHexDump(localPath, "the picture cannot be read");
        m_picture->show();
        m_pictureBar->Describe(m_picture->image);
        m_pictureBar->show();
        m_viewMode = ViewMode::Image;
        m_picture->update();
        break;
    case DocumentKind::Text:
    // OpenTextFile decides from the content whether the text or the table editor opens it. When
    // reading or opening fails, the mode stays None and the method returns below.
    case DocumentKind::Table: OpenTextFile(path, localPath); break;
    case DocumentKind::None: ShowHexDump(localPath, "no viewer reads this kind of file"); return;
    }
    // A hex dump also leaves the mode at None: it has set its own status, and it gets no
    // counterpart banner.
    if (m_viewMode == ViewMode::None) return;
    ShowCounterpart(item);
    // The status is the place on disk, followed for an editor's document by a description of its
    // bytes.
    QString status = PlaceOnDisk(path);
    if (m_shownEditor)
        status += QStringLiteral("  -  ") + QString::fromStdString(DescribeTextFile(m_shownEditor->file().bytes));
    SetFileStatus(status);
}

// Where a tree path's file is on disk: a loose file's native path, or an
// archive's native path and the entry's name in it.
QString CBrowserDlg::PlaceOnDisk(const std::string& treePath) const {
    // Example: a tree path splitting into archive A and entry "ai/races.txt" gives the shown path
    // of A, " : ", then "ai\races.txt".
    std::string archive, inner;
    if (SplitArchivePath(treePath, archive, inner)) {
        std::replace(inner.begin(), inner.end(), '/', '\\');
        return QStringLiteral("%1 : %2").arg(ShownTreePath(archive), FromCodePage(inner));
    }
    return ShownTreePath(treePath);
}

// Shows at most the first kShownBytes in hex. When the file cannot be opened, nothing is shown and
// the status stays empty. Example: a 300 KiB file (307200 bytes) dumps 262144 bytes and ends with
// "... 45056 more bytes not shown".
void CBrowserDlg::ShowHexDump(const std::string& localPath, const char* why) {
    // The first 256 KiB are plenty to recognise a file by; more would only slow the view.
    constexpr std::size_t kShownBytes = 256 * 1024;
    CReadOnlyFile file;
    if (!file.Open(ToNativePath(localPath))) return;
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kShownBytes)), '\0');
    // Cut to the count actually read, so a short read dumps no trailing zero bytes.
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    std::string dump = HexDump(bytes, kShownBytes);
    // Compared with the bytes read, so a short read also reports the unread rest.
    if (file.Size() > bytes.size())
        dump += "... " + std::to_string(file.Size() - bytes.size()) + " more bytes not shown\n";
    m_rawView->setPlainText(QString::fromLatin1(dump));
    m_rawView->show();
    SetFileStatus(PlaceOnDisk(m_currentPath) +
                  QStringLiteral("  -  %1 bytes, shown in hex: %2").arg(file.Size()).arg(QLatin1String(why)));
}

// Only a table document in its editor switches. Showing it as text decodes the editor's current
// bytes, as UTF-16 units or code-page text, into the raw view. Switching back only swaps which
// widget is visible: nothing typed into the raw view is read back.
void CBrowserDlg::ShowTablesAsText(bool asText) {
    if (m_viewMode != ViewMode::Table || !m_shownEditor) return;
    if (asText) {
        // A cell edit still open is committed before the document's bytes are read.
        m_shownEditor->CommitEdit();
        const TextContent content = DecodeText(m_shownEditor->file().bytes);
        m_rawView->setPlainText(content.WasUtf16() ? QString::fromStdU16String(content.units)
                                                   : FromCodePage(content.bytes));
        m_shownEditor->Hide();
        m_rawView->show();
    } else {
        m_rawView->hide();
        m_shownEditor->Show();
    }
    UpdateSelectionStatus();
    m_actions->Update();  // the grids' actions rest while the text shows
}

// Asks the data tree for the item's counterpart. Overridden sets only m_counterpartPath, to the
// loose copy. Overriding sets the archive's tree path and the entry name. These two fields alone
// drive the three Offers... tests below. With no counterpart, no banner is shown and no relayout
// happens.
void CBrowserDlg::ShowCounterpart(const TreeNode* item) {
    const TreeMark mark = m_dataTree->CounterpartOf(item);
    switch (mark.kind) {
    case TreeMark::Kind::None: return;
    case TreeMark::Kind::Overridden:
        m_counterpartPath = mark.loosePath;
        m_banner->ShowLooseCopy(ShownPath(mark.loosePath));
        break;
    case TreeMark::Kind::Overriding:
        m_counterpartPath = mark.archiveTreePath;
        m_counterpartEntry = mark.entryName;
        m_banner->ShowOriginal(ShownTreePath(mark.archiveTreePath), FromCodePage(mark.entryName));
        // Only a document that can be compared offers the comparison.
        m_banner->button()->setVisible(m_shownEditor != nullptr);
        break;
    }
    Relayout();
}

// A loose copy is on offer when a counterpart path is set without an entry name. Opening the
// original needs the entry name, and comparing with it also needs a document open in an editor.
bool CBrowserDlg::OffersLooseCopy() const { return !m_counterpartPath.empty() && m_counterpartEntry.empty(); }

bool CBrowserDlg::OffersOriginal() const { return !m_counterpartEntry.empty() && m_shownEditor; }

bool CBrowserDlg::OffersOriginalEntry() const { return !m_counterpartEntry.empty(); }

// SaveTargetPath gives the loose file's path for the shown entry, and Reveal finds it in the tree.
// When either finds nothing, nothing happens.
void CBrowserDlg::OnOpenLooseCopy() {
    const std::optional<std::string> target = SaveTargetPath(m_currentPath);
    TreeNode* loose = target ? m_dataTree->Reveal(*target) : nullptr;
    if (loose) OpenCounterpart(BuildItemPath(loose));
}

void CBrowserDlg::OnOpenOriginal() {
    // The original's tree path is the archive's tree path, a backslash, then the entry name.
    if (!m_counterpartEntry.empty()) OpenCounterpart(m_counterpartPath + "\\" + m_counterpartEntry);
}

// Works only for an overriding loose file under the data folder. Example: data folder "D" and
// current path "D\ai\x.txt" give relative "ai\x.txt". After the user agrees and the restore
// succeeds, edits are discarded, the entry's mark is cleared, the original is opened and the tree
// is refreshed.
void CBrowserDlg::OnRestoreOriginal() {
    if (m_counterpartEntry.empty()) return;
    const std::string dataFolder = m_dataTree->DataFolderPath() + "\\";
    if (m_currentPath.compare(0, dataFolder.size(), dataFolder) != 0) return;
    const std::string relative = m_currentPath.substr(dataFolder.size());
    const std::string original = m_counterpartPath + "\\" + m_counterpartEntry;
    // Committing first lets the question warn about a cell edit that is still open.
    if (m_shownEditor) m_shownEditor->CommitEdit();
    const bool edited = m_shownEditor && m_shownEditor->HasUnsavedEdits();
    const QString question =
        QStringLiteral(
            "Restore the original of %1?\n\nThe loose copy %2 is moved out of the data folder into the "
            "mod store (%3), and the game reads %4 : %5 again.%6")
            .arg(FileNameOf(m_currentPath), PlaceOnDisk(m_currentPath),
                 ShownPath(CModStore::FolderFor(ToNativePath(m_dataTree->DataFolderPath()))),
                 ShownTreePath(m_counterpartPath), FromCodePage(m_counterpartEntry),
                 edited ? QStringLiteral("\n\nYour unsaved edits of the loose copy are lost.") : QString());
    if (!AskToDo(this, question, tr("Restore the original"), tr("Cancel"))) return;
    const OriginalRestore restore = RestoreOriginal(ToNativePath(m_dataTree->DataFolderPath()), relative);
    if (!restore.restored) {
        ShowMessageBox(this, QStringLiteral("The loose copy %1 was not removed: %2")
                                 .arg(PlaceOnDisk(m_currentPath), QString::fromLocal8Bit(restore.error.c_str())));
        return;
    }
    // Discarded before OpenCounterpart moves the selection, so the edits question does not come up
    // for a file already moved away.
    if (m_shownEditor) m_shownEditor->DiscardEdits();
    const QString kept = ShownPath(restore.keptAt);
    // The entry has no loose copy now; the tree's marks are worked out again on Refresh.
    if (TreeNode* entry = m_dataTree->NodeAtPath(original)) treeModel()->SetMark(entry, TreeMark{});
    OpenCounterpart(original);
    m_dataTree->Refresh();
    ShowStatus(QStringLiteral("The game reads the original again; the loose copy is kept at %1").arg(kept));
}

// The table shown now is remembered by name. The callback shows that table again only when the
// selected item became the shown table document. The selector is created on first use and shared
// with OpenAndShow.
void CBrowserDlg::OpenCounterpart(const std::string& treePath) {
    const std::u16string table = m_viewMode == ViewMode::Table ? m_tableEditor->ShownTableName() : std::u16string();
    if (!m_pathSelector) m_pathSelector = new CTreePathSelector(m_dataTree);
    m_pathSelector->Select(treePath, [this, table](TreeNode* item) {
        if (item && !table.empty() && m_viewMode == ViewMode::Table && m_currentPath == BuildItemPath(item))
            m_tableEditor->ShowTableNamed(table);
    });
}

// Shows the current tree item again from its file, keeping the shown table by name. With no table
// name, the editor shows whichever table it opens with.
void CBrowserDlg::ReloadShownDocument() {
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid()) return;
    const std::u16string table = m_viewMode == ViewMode::Table ? m_tableEditor->ShownTableName() : std::u16string();
    ShowEntry(treeModel()->NodeFromIndex(current));
    if (!table.empty() && m_viewMode == ViewMode::Table) m_tableEditor->ShowTableNamed(table);
}

// Only loose files open in an editor are checked. The m_checkingDisk flag, reset when the method
// returns, keeps a second call from running while this one is busy, for example while its question
// is open. A file that cannot be read is skipped quietly.
void CBrowserDlg::CheckShownFileOnDisk() {
    // An archive entry is read from the archive's copy extracted when it was opened.
    if (m_checkingDisk || !m_shownEditor || m_currentPath.empty() || LeadsIntoArchive(m_currentPath)) return;
    const QScopedValueRollback checking(m_checkingDisk, true);
    std::string onDisk, error;
    if (!ReadWholeFile(ToNativePath(m_currentPath), onDisk, error, kMaxTextFileBytes)) return;
    // Example: after "Keep mine", the same disk bytes no longer ask; a further change on disk asks
    // again.
    if (onDisk == m_shownEditor->file().bytes || onDisk == m_keptOverDisk) return;
    m_shownEditor->CommitEdit();
    if (m_shownEditor->HasUnsavedEdits()) {
        const QString question = QStringLiteral(
                                     "%1 was changed on disk by another program.\n\nReload it and lose "
                                     "your edits, or keep your edits (saving them asks before it "
                                     "overwrites the file)?")
                                     .arg(PlaceOnDisk(m_currentPath));
        if (!AskToDo(this, question, tr("Reload"), tr("Keep mine"))) {
            m_keptOverDisk = std::move(onDisk);
            return;
        }
        m_shownEditor->DiscardEdits();
    }
    // Without unsaved edits the document is read again without asking.
    ReloadShownDocument();
    ShowStatus(QStringLiteral("Read again: %1").arg(FileNameOf(m_currentPath)));
}

// Returns true with no bytes when there is no original entry. Returns false, after a message, when
// extracting or reading it fails. Backslashes in the entry name become slashes for the lookup in
// the archive, using the archive's kept index, which is found or built.
bool CBrowserDlg::ReadShownOriginal(std::optional<std::string>& bytes) {
    bytes.reset();
    if (m_counterpartEntry.empty()) return true;
    std::string inner = m_counterpartEntry;
    std::replace(inner.begin(), inner.end(), '\\', '/');
    const EntryExtraction original =
        ExtractEntryByName(m_counterpartPath, inner, m_scratchFolder, false,
                           m_dataTree->KeptIndexes().FindOrBuild(ToNativePath(m_counterpartPath)));
    std::string read, error;
    if (original.outcome != ExtractionOutcome::Extracted ||
        !ReadWholeFile(ToNativePath(original.outputPath), read, error, kMaxTextFileBytes)) {
        ShowMessageBox(this, QStringLiteral("The original %1 %2 cannot be read.")
                                 .arg(FromCodePage(m_counterpartPath), FromCodePage(m_counterpartEntry)));
        return false;
    }
    bytes = std::move(read);
    return true;
}

void CBrowserDlg::OnCompareWithOriginal() {
    if (!m_shownEditor || m_counterpartEntry.empty()) return;
    std::optional<std::string> bytes;
    // No original entry (true without bytes) ends quietly, like a failure already reported.
    if (!ReadShownOriginal(bytes) || !bytes) return;
    if (!m_shownEditor->SetOriginal(std::move(*bytes)))
        ShowStatus(QStringLiteral("This document cannot be compared with %1").arg(FromCodePage(m_counterpartEntry)));
}

// Reads the whole file, up to kMaxTextFileBytes, under a wait cursor. Read or open failures return
// quietly. m_shownEditor and the mode are set only after the chosen editor has opened the file.
void CBrowserDlg::OpenTextFile(const std::string& treePath, const std::string& localPath) {
    DocumentFile file{treePath, localPath, {}};
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = ReadWholeFile(ToNativePath(localPath), file.bytes, error, kMaxTextFileBytes);
    QApplication::restoreOverrideCursor();
    if (!read) return;

    const bool table = ClassifyEntry(localPath, file.bytes) == DocumentKind::Table;
    CDocumentEditor* editor = table ? static_cast<CDocumentEditor*>(m_tableEditor) : m_textEditor;
    if (!editor->Open(std::move(file))) return;
    editor->Show();
    m_shownEditor = editor;
    m_viewMode = table ? ViewMode::Table : ViewMode::Text;
}

// Returns true when nothing would be lost. For Save it returns the save's result, so a failed save
// keeps the document shown; Cancel returns false.
bool CBrowserDlg::ConfirmDiscardEdits() {
    if (!m_shownEditor) return true;
    m_shownEditor->CommitEdit();
    if (!m_shownEditor->HasUnsavedEdits()) return true;
    switch (AskSaveChanges(this, QStringLiteral("Save the changes to %1?").arg(FileNameOf(m_currentPath)))) {
    case SaveChoice::Save: return m_shownEditor->Save();
    case SaveChoice::Discard: m_shownEditor->DiscardEdits(); return true;
    case SaveChoice::Cancel: break;
    }
    return false;
}

// These commands go by name to the shown editor, and do nothing when no editor is shown.
void CBrowserDlg::OnSave() {
    if (m_shownEditor) m_shownEditor->Run("save");
}

void CBrowserDlg::OnCut() {
    if (m_shownEditor) m_shownEditor->Run("cut");
}

void CBrowserDlg::OnCopy() {
    if (m_shownEditor) m_shownEditor->Run("copy");
}

void CBrowserDlg::OnPaste() {
    if (m_shownEditor) m_shownEditor->Run("paste");
}

// This forward and the ones below hand each call to the data tree or the editor that holds the
// state.
std::string CBrowserDlg::BuildItemPath(const TreeNode* item) const { return m_dataTree->BuildItemPath(item); }

void CBrowserDlg::OnItemExpandingTree(const QModelIndex& index) { m_dataTree->OnItemExpandingTree(index); }

void CBrowserDlg::ExpandItem(TreeNode* item) { m_dataTree->ExpandItem(item); }

// Extracts under a wait cursor into the scratch folder, reusing the data tree's kept archive
// indexes.
bool CBrowserDlg::ExtractEntry(std::string treePath, std::string& localPath) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool extracted = ExtractArchiveEntry(treePath, m_scratchFolder, localPath, &m_dataTree->KeptIndexes());
    QApplication::restoreOverrideCursor();
    return extracted;
}

void CBrowserDlg::LoadTables(const std::string& text) { m_tableEditor->LoadTables(text); }

void CBrowserDlg::FillGrid(std::size_t table) { m_tableEditor->FillGrid(table); }

void CBrowserDlg::OnSelChangeTableCombo() { m_tableEditor->OnSelChangeTableCombo(); }

bool CBrowserDlg::SaveTables(const std::string& treePath) { return m_tableEditor->SaveTables(treePath); }

void CBrowserDlg::SaveText() { m_textEditor->SaveText(); }

const std::string& CBrowserDlg::installFolder() const { return m_dataTree->installFolder(); }

DataTreeModel* CBrowserDlg::treeModel() const { return m_dataTree->model(); }

QPlainTextEdit* CBrowserDlg::textView() const { return m_textEditor->textView(); }

QComboBox* CBrowserDlg::tableCombo() const { return m_tableEditor->tableCombo(); }

QLabel* CBrowserDlg::tableLabel() const { return m_tableEditor->tableLabel(); }

const TableGridMap& CBrowserDlg::grids() const { return m_tableEditor->grids(); }

CGridCtrl* CBrowserDlg::shownGrid() const { return m_tableEditor->shownGrid(); }

}  // namespace velquor
