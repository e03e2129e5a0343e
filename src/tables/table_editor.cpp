#include "tables/table_editor.h"

#include "tables/grid_ctrl.h"
#include "tables/selector_order.h"
#include "tables/table_document.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>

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
constexpr int kContextRows = 2;  // shown above a selected cell

}  // namespace

CTableEditor::CTableEditor(QWidget* window, DocumentSaving saving)
    : QObject(window), m_window(window), m_saving(std::move(saving)) {
    m_tableCombo = new QComboBox(window);
    m_tableCombo->setObjectName(QStringLiteral("tableCombo"));
    m_tableCombo->setEditable(false);
    m_tableCombo->resize(kTableComboWidth, m_tableCombo->sizeHint().height());
    m_tableCombo->hide();

    m_tableLabel = new QLabel(QStringLiteral("Table:"), window);
    m_tableLabel->setObjectName(QStringLiteral("tableLabel"));
    m_tableLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tableLabel->resize(std::max(kTableLabelWidth, m_tableLabel->sizeHint().width()),
                         std::max(kTableLabelHeight, m_tableLabel->sizeHint().height()));
    m_tableLabel->hide();

    connect(m_tableCombo, &QComboBox::currentIndexChanged, this, &CTableEditor::OnSelChangeTableCombo);
}

CTableEditor::~CTableEditor() {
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
    if (m_shownGrid) m_shownGrid->CommitEdit();
    const CTableDocument* document = m_grids.Document();
    return document && document->HasUnsavedEdits();
}

void CTableEditor::DiscardEdits() {
    if (CTableDocument* document = m_grids.Document()) document->MarkSaved();
    NotifyEditsChanged();
}

bool CTableEditor::Save() { return SaveTables(m_file.treePath); }

void CTableEditor::Place(const QRect& grids, QPoint selector, int labelRight, int labelTop) {
    m_gridRect = grids;
    for (auto& entry : m_grids)
        if (entry.second) entry.second->setGeometry(grids);
    m_tableCombo->move(selector);
    m_tableLabel->move(labelRight - m_tableLabel->width(), labelTop);
}

void CTableEditor::LoadTables(const std::string& text) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_tableCombo->blockSignals(true);
    m_tableCombo->clear();
    m_shownGrid = nullptr;
    m_grids.SetDocument(CTableDocument::Read(DecodeText(text)));
    const CTableDocument* document = m_grids.Document();

    std::vector<std::u16string> names;
    for (std::size_t table = 0; table < document->TableCount(); ++table) {
        names.push_back(document->Name(table));
        m_grids.Add(QString::fromStdU16String(names.back()), nullptr);
    }
    for (std::size_t table : SelectorOrder(names))
        m_tableCombo->addItem(QString::fromStdU16String(names[table]), QVariant::fromValue<qulonglong>(table));
    m_tableCombo->setCurrentIndex(names.empty() ? -1 : 0);
    m_tableCombo->blockSignals(false);
    OnSelChangeTableCombo();
    QApplication::restoreOverrideCursor();
}

void CTableEditor::FillGrid(std::size_t table) {
    if (!m_grids.Document() || table >= m_grids.size()) return;
    if (!m_grids.Grid(table)) {
        auto grid = std::make_unique<CGridCtrl>(kFirstGridId + int(table), m_window);
        grid->setGeometry(m_gridRect);
        m_grids.SetGrid(table, std::move(grid));
    }
    m_grids.Grid(table)->SetTable(m_grids.Document(), table);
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
    if (!m_saving.write({treePath, bytes, m_file.bytes, document->HasUnsavedEdits()})) return false;
    document->MarkSaved();
    m_file.bytes = std::move(bytes);
    NotifyEditsChanged();
    return true;
}

bool CTableEditor::SelectCell(std::size_t table, std::size_t row, std::size_t column) {
    const CTableDocument* document = m_grids.Document();
    if (!document || row >= document->RowCount(table) || column >= document->ColumnCount(table)) return false;
    const int item = m_tableCombo->findData(QVariant::fromValue<qulonglong>(table));
    if (item < 0) return false;
    if (m_shownGrid) m_shownGrid->CommitEdit();
    m_tableCombo->setCurrentIndex(item);
    CGridCtrl* grid = m_grids.Grid(table);
    if (!grid || grid != m_shownGrid) return false;
    // Headings are the grid's header sections, so the cells below and beside them are counted from 0.
    const int gridRow = row > 0 ? int(row - 1) : 0, gridColumn = column > 0 ? int(column - 1) : 0;
    const QModelIndex cell = grid->model()->index(gridRow, gridColumn);
    if (!cell.isValid()) return true;  // a heading of a table without data cells
    grid->setCurrentIndex(cell);
    if (row == 0) grid->selectColumn(gridColumn);
    else if (column == 0) grid->selectRow(gridRow);
    // Near the top, a few rows of context above it: the lower part of the
    // grid is where other windows (the search's) tend to cover it.
    grid->scrollTo(cell, QAbstractItemView::PositionAtTop);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() - kContextRows);
    grid->scrollTo(cell);
    grid->setFocus();
    return true;
}

bool CTableEditor::SetCells(std::size_t table, const std::vector<CellChange>& changes) {
    CTableDocument* document = m_grids.Document();
    if (!document || table >= document->TableCount()) return false;
    if (m_shownGrid) m_shownGrid->CommitEdit();
    bool all = true;
    for (const CellChange& change : changes)
        all = document->SetCell(table, change.row, change.column, change.text) && all;
    // The grid reads its cells from the document; it only needs telling.
    if (CGridCtrl* grid = m_grids.Grid(table)) {
        QAbstractItemModel* model = grid->model();
        if (model && model->rowCount() > 0 && model->columnCount() > 0)
            emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
        // Values longer than their column would show cut short.
        if (grid->IsSized())
            for (const CellChange& change : changes)
                grid->WidenColumnToShow(change.column, QString::fromStdU16String(change.text));
    }
    return all;
}

}  // namespace velquor
