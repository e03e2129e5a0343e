/*
 * Drives the table view of a document editor. Open decodes the file into a CTableDocument held by
 * the grid map, fills the selector with table names in case-folded order, and shows the chosen
 * table's grid, making each grid only when its table is first chosen. Each selector item carries
 * its table's file index, which keys the grid lookups. Edits in any grid go through its model into
 * the shared document. Save asks that document for bytes and hands them to the saving callbacks.
 */
#include "tables/table_editor.h"

#include "tables/grid_ctrl.h"
#include "tables/selector_order.h"
#include "tables/table_document.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <vector>

namespace velquor {
namespace {

constexpr int kFirstGridId = 2000;
// The table selector's own width (136 dialog units); the label's (21 x 8),
// widened when the font needs more room for its text.
constexpr int kTableComboWidth = 204;
constexpr int kTableLabelWidth = 32;
constexpr int kTableLabelHeight = 13;

}  // namespace

CTableEditor::CTableEditor(QWidget* window, DocumentSaving saving)
    : QObject(window), m_window(window), m_saving(std::move(saving)) {
    m_tableCombo = new QComboBox(window);
    m_tableCombo->setObjectName(QStringLiteral("tableCombo"));
    m_tableCombo->setEditable(false);
    // Only the width is fixed; the height follows the style's size hint.
    m_tableCombo->resize(kTableComboWidth, m_tableCombo->sizeHint().height());
    m_tableCombo->hide();

    m_tableLabel = new QLabel(QStringLiteral("Table:"), window);
    m_tableLabel->setObjectName(QStringLiteral("tableLabel"));
    m_tableLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label keeps at least 32 by 13 pixels and grows when its text needs more.
    m_tableLabel->resize(std::max(kTableLabelWidth, m_tableLabel->sizeHint().width()),
                         std::max(kTableLabelHeight, m_tableLabel->sizeHint().height()));
    m_tableLabel->hide();

    // LoadTables blocks this signal while it rebuilds the list, then calls the handler itself.
    connect(m_tableCombo, &QComboBox::currentIndexChanged, this, &CTableEditor::OnSelChangeTableCombo);
}

CTableEditor::~CTableEditor() {
    // Clears the shown pointer before the grids it points into are destroyed.
    m_shownGrid = nullptr;
    m_grids.clear();
}

bool CTableEditor::Open(DocumentFile file) {
    m_file = std::move(file);
    LoadTables(m_file.bytes);
    return true;
}

void CTableEditor::Show() {
    m_tableLabel->show();
    m_tableCombo->show();
    if (m_shownGrid) m_shownGrid->show();
}

void CTableEditor::Hide() {
    m_tableLabel->hide();
    m_tableCombo->hide();
    if (m_shownGrid) m_shownGrid->hide();
}

bool CTableEditor::HasUnsavedEdits() {
    // An edit still open in the grid has not reached the document, so it is committed before
    // asking.
    if (m_shownGrid) m_shownGrid->CommitEdit();
    const CTableDocument* document = m_grids.Document();
    return document && document->HasUnsavedEdits();
}

void CTableEditor::DiscardEdits() {
    // Only the document's saved mark changes here; listeners are then told that the edit state
    // changed.
    if (CTableDocument* document = m_grids.Document()) document->MarkSaved();
    NotifyEditsChanged();
}

bool CTableEditor::Save() { return SaveTables(m_file.treePath); }

void CTableEditor::Place(const QRect& grids, QPoint selector, int labelRight, int labelTop) {
    m_gridRect = grids;
    for (auto& entry : m_grids)
        if (entry.second) entry.second->setGeometry(grids);
    m_tableCombo->move(selector);
    // The label's right edge is placed at labelRight, using its current width.
    m_tableLabel->move(labelRight - m_tableLabel->width(), labelTop);
}

void CTableEditor::LoadTables(const std::string& text) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_tableCombo->blockSignals(true);
    m_tableCombo->clear();
    // Cleared before the document is replaced, so no stale grid stays marked as shown.
    m_shownGrid = nullptr;
    m_grids.SetDocument(CTableDocument::Read(DecodeText(text)));
    const CTableDocument* document = m_grids.Document();

    std::vector<std::u16string> names;
    for (std::size_t table = 0; table < document->TableCount(); ++table) {
        names.push_back(document->Name(table));
        // Each table gets an empty slot now; FillGrid makes its grid when the table is first
        // chosen.
        m_grids.Add(QString::fromStdU16String(names.back()), nullptr);
    }
    // Items follow the case-folded name order, with equal names in file order, and each keeps its
    // file index as data.
    for (std::size_t table : SelectorOrder(names))
        m_tableCombo->addItem(QString::fromStdU16String(names[table]), QVariant::fromValue<qulonglong>(table));
    m_tableCombo->setCurrentIndex(names.empty() ? -1 : 0);
    m_tableCombo->blockSignals(false);
    // Signals were blocked while filling, so the first item is shown by calling the handler
    // directly; with no tables it returns at once.
    OnSelChangeTableCombo();
    QApplication::restoreOverrideCursor();
}

void CTableEditor::FillGrid(std::size_t table) {
    if (!m_grids.Document() || table >= m_grids.size()) return;
    if (!m_grids.Grid(table)) {
        // Control ids follow file order: table 3 gets 2003.
        auto grid = std::make_unique<CGridCtrl>(kFirstGridId + int(table), m_window);
        grid->setGeometry(m_gridRect);
        m_grids.SetGrid(table, std::move(grid));
    }
    m_grids.Grid(table)->SetTable(m_grids.Document(), table);
    // Any cell change in this grid tells listeners that the edit state changed.
    connect(m_grids.Grid(table)->model(), &QAbstractItemModel::dataChanged, this, [this] { NotifyEditsChanged(); });
}

void CTableEditor::OnSelChangeTableCombo() {
    const int item = m_tableCombo->currentIndex();
    if (item < 0) return;
    const std::size_t table = std::size_t(m_tableCombo->itemData(item).toULongLong());
    if (!m_grids.Grid(table)) FillGrid(table);
    CGridCtrl* grid = m_grids.Grid(table);
    if (!grid) return;
    if (m_shownGrid && m_shownGrid != grid) m_shownGrid->hide();
    // Columns are sized only the first time a grid is shown, so widths the user set later are
    // kept.
    if (!grid->IsSized()) grid->AutoSizeColumns();
    m_shownGrid = grid;
    // A grid chosen while the editor is hidden waits for Show.
    if (m_tableCombo->isVisibleTo(m_window)) m_shownGrid->show();
}

bool CTableEditor::SaveTables(const std::string& treePath) {
    CTableDocument* document = m_grids.Document();
    if (!document) return false;
    if (m_shownGrid) m_shownGrid->CommitEdit();
    std::string bytes, reason;
    if (!document->SaveBytes(bytes, reason)) {
        m_saving.refuse(treePath, QString::fromStdString(reason));
        return false;
    }
    // Passes the new bytes, the bytes last read or written, and the unsaved flag to the write
    // callback. A failed write leaves the document marked unsaved.
    if (!m_saving.write({treePath, bytes, m_file.bytes, document->HasUnsavedEdits()})) return false;
    document->MarkSaved();
    // The written bytes become the file's bytes for the next save.
    m_file.bytes = std::move(bytes);
    NotifyEditsChanged();
    return true;
}

}  // namespace velquor
