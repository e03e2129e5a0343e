/*
 * Shows one table of a CTableDocument in a table view through a CTableModel, whose data cells are
 * the table's cells past row 0 and column 0, which become headers. SetTable swaps in a new model
 * and clears the sized flag. AutoSizeColumns then sets widths from a sample of rows, and the
 * editor calls it once per grid. The cell-level accessors take the table's own numbering, so they
 * add or subtract one against the model's indexes.
 */
#include "tables/grid_ctrl.h"

#include "tables/table_document.h"
#include "tables/table_model.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velquor {
namespace {

constexpr int kSampledRows = 200;  // rows measured when sizing columns
constexpr int kCellMargin = 12;    // room around a cell's text
constexpr int kMinimumColumnWidth = 24;

}  // namespace

CGridCtrl::CGridCtrl(int controlId, QWidget* parent) : QTableView(parent), m_controlId(controlId) {
    setObjectName(QStringLiteral("grid%1").arg(controlId));
    setFrameShape(QFrame::Box);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    // One row height for all rows: nothing is measured per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    // Starts hidden; the editor shows the grid when its table is chosen.
    hide();
}

void CGridCtrl::SetTable(CTableDocument* document, std::size_t table) {
    auto* model = new CTableModel(document, table, this);
    QAbstractItemModel* old = QTableView::model();
    setModel(model);
    // The replaced model is deleted only when this view is its parent, as SetTable's own models
    // are. setModel runs first so the view never holds a deleted model.
    if (old && old->parent() == this) delete old;
    m_tableModel = model;
    m_sized = false;
    m_document = document;
    m_table = table;
    // A table without rows has no heading row to show.
    horizontalHeader()->setVisible(document->RowCount(table) > 0);
}

void CGridCtrl::AutoSizeColumns() {
    if (!m_tableModel) return;
    const QFontMetrics cellMetrics(font());
    const QFontMetrics headingMetrics(horizontalHeader()->font());
    // The first rows and rows spread evenly over the rest, the last one included.
    const int rows = m_tableModel->rowCount();
    std::vector<int> sample;
    // Up to the first 100 model rows; a table with fewer rows has every row measured.
    for (int row = 0; row < std::min(rows, kSampledRows / 2); ++row) sample.push_back(row);
    // With 1000 rows the spread adds 100 + (899 * i) / 100 for i = 1 to 100, giving 108, 117 and
    // so on up to 999. The 64-bit product keeps large tables from overflowing int. With only a few
    // rows past 100, indexes repeat, so some rows are measured twice.
    if (rows > kSampledRows / 2) {
        const int spread = kSampledRows / 2;
        for (int i = 1; i <= spread; ++i)
            sample.push_back(kSampledRows / 2 + int((std::int64_t(rows - 1 - kSampledRows / 2) * i) / spread));
    }
    for (int column = 0; column < m_tableModel->columnCount(); ++column) {
        int widest = headingMetrics.horizontalAdvance(
            m_tableModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        // Model row and column are one less than the table's numbering, so +1 maps back to what
        // Cell expects.
        for (int row : sample)
            widest = std::max(widest, cellMetrics.horizontalAdvance(
                                          m_tableModel->Cell(std::size_t(row) + 1, std::size_t(column) + 1)));
        // The margin leaves room around the text, and 24 pixels is the floor for an empty column.
        setColumnWidth(column, std::max(kMinimumColumnWidth, widest + kCellMargin));
    }
    m_sized = true;
}

void CGridCtrl::WidenColumnToShow(std::size_t column, const QString& text) {
    // column counts from 1 in table numbering, and 0 is the heading column, which has no view
    // column; view column is column - 1.
    if (!m_tableModel || column == 0 || column > std::size_t(m_tableModel->columnCount())) return;
    const int wanted = QFontMetrics(font()).horizontalAdvance(text) + kCellMargin;
    if (columnWidth(int(column) - 1) < wanted) setColumnWidth(int(column) - 1, wanted);
}

std::size_t CGridCtrl::RowCount() const { return m_document ? m_document->RowCount(m_table) : 0; }

std::size_t CGridCtrl::ColumnCount() const { return m_document ? m_document->ColumnCount(m_table) : 0; }

QString CGridCtrl::CellText(std::size_t row, std::size_t column) const {
    return m_tableModel ? m_tableModel->Cell(row, column) : QString();
}

void CGridCtrl::CommitEdit() {
    // Only an open editor has typed data to commit; otherwise this does nothing.
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool CGridCtrl::SetCellText(std::size_t row, std::size_t column, const QString& text) {
    if (!m_tableModel || row == 0 || column == 0) return false;
    // Converts to model indexes; index() yields an invalid index outside the model, so such cells
    // return false. Going through setData emits dataChanged as a user edit would.
    const QModelIndex index = m_tableModel->index(int(row - 1), int(column - 1));
    return index.isValid() && m_tableModel->setData(index, text, Qt::EditRole);
}

}  // namespace velquor
