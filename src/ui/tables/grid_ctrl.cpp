/*
 * Shows one table of a CTableDocument through a CTableModel and keeps two numberings apart. The
 * document's table numbering puts headings at row 0 and column 0, while model column c is table
 * column c+1 and model rows go through the model's TableRow/ModelRow mapping. SetTable must come
 * first: every other method returns early or empty until a model exists. Row filtering and display
 * sorting both go through ApplyRows, which builds the list of table rows the model shows and
 * commits an open edit first. Copy, paste and clear only build CellChange lists in table numbering
 * and leave applying them to the caller.
 */
#include "ui/tables/grid_ctrl.h"

#include "core/tables/table_document.h"
#include "core/tables/table_find.h"
#include "core/tables/typed_cell.h"
#include "ui/tables/code_page_cell_delegate.h"
#include "ui/tables/table_model.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velquor {
namespace {

// Half of these rows are the first ones and half are spread over the rest, so a long table is
// measured in at most this many rows.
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
    // Fixed height taken from the font once, with 6 pixels of padding, so no row is measured.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, &CGridCtrl::OnHeadingContextMenu);
    // The callback reads the document each time an editor opens: no document, or a document that
    // was UTF-16, gives no code page check.
    setItemDelegate(new CCodePageCellDelegate([this] { return m_document && !m_document->WasUtf16(); }, this));
    hide();
}

void CGridCtrl::SetTable(CTableDocument* document, std::size_t table, CTableModel::EditFunction edit) {
    // The grid becomes the new model's parent, so the old model is deleted only when the grid owns
    // it, and only after the view holds the new one.
    auto* model = new CTableModel(document, table, std::move(edit), this);
    QAbstractItemModel* old = QTableView::model();
    setModel(model);
    if (old && old->parent() == this) delete old;
    m_tableModel = model;
    // Column widths of the previous table no longer fit, so callers can check IsSized and size
    // again.
    m_sized = false;
    m_document = document;
    m_table = table;
    // The filter and the sort name rows and a column of the previous table, so both are dropped.
    m_filterRows.reset();
    m_sortColumn.reset();
    horizontalHeader()->setSortIndicatorShown(false);
    // A table without rows has no heading row to show.
    horizontalHeader()->setVisible(document->RowCount(table) > 0);
}

void CGridCtrl::AutoSizeColumns() {
    if (!m_tableModel) return;
    const QFontMetrics cellMetrics(font());
    const QFontMetrics headingMetrics(horizontalHeader()->font());
    // The first rows and rows spread evenly over the rest, the last one included.
    const int rows = m_tableModel->rowCount();
    // With 1000 rows: rows 0 to 99, then for i = 1 to 100, 100 + 899*i/100, so i = 100 reaches row
    // 999. With 150 rows the spread part repeats rows (i = 1 and 2 both give 100). The product is
    // taken in 64 bits so very long tables cannot overflow int.
    std::vector<int> sample;
    for (int row = 0; row < std::min(rows, kSampledRows / 2); ++row) sample.push_back(row);
    if (rows > kSampledRows / 2) {
        const int spread = kSampledRows / 2;
        for (int i = 1; i <= spread; ++i)
            sample.push_back(kSampledRows / 2 + int((std::int64_t(rows - 1 - kSampledRows / 2) * i) / spread));
    }
    for (int column = 0; column < m_tableModel->columnCount(); ++column) {
        int widest = headingMetrics.horizontalAdvance(
            m_tableModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int row : sample)
            widest = std::max(widest, cellMetrics.horizontalAdvance(
                                          m_tableModel->Cell(m_tableModel->TableRow(row), std::size_t(column) + 1)));
        setColumnWidth(column, std::max(kMinimumColumnWidth, widest + kCellMargin));
    }
    m_sized = true;
}

void CGridCtrl::WidenColumnToShow(std::size_t column, const QString& text) {
    // Table column 0 holds the row headings and has no model column, so it cannot be widened here.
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
    if (QWidget* editor = CellEditor()) {
        // Kept as a persistent index because committing may change the rows shown and move the
        // cell.
        const QPersistentModelIndex cell = currentIndex();
        commitData(editor);
        // The edit may have moved the current cell, which closed the editor already.
        if (indexWidget(cell) == editor) closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QWidget* CGridCtrl::CellEditor() const {
    if (state() != QAbstractItemView::EditingState) return nullptr;
    return indexWidget(currentIndex());
}

bool CGridCtrl::SetCellText(std::size_t row, std::size_t column, const QString& text) {
    // ModelRow gives an invalid index for a row the model does not show, so such a row returns
    // false.
    if (!m_tableModel || row == 0 || column == 0) return false;
    const int modelRow = m_tableModel->ModelRow(row);
    const QModelIndex index = m_tableModel->index(modelRow, int(column - 1));
    return index.isValid() && m_tableModel->setData(index, text, Qt::EditRole);
}

void CGridCtrl::SetRowFilter(std::optional<std::vector<std::size_t>> rows) {
    m_filterRows = std::move(rows);
    ApplyRows();
}

void CGridCtrl::SortRows(std::optional<std::size_t> column, bool descending) {
    // ColumnCount counts the heading column, so data columns are 1 to ColumnCount()-1; any other
    // column leaves the sort as it was.
    if (column && (*column == 0 || *column >= ColumnCount())) return;
    m_sortColumn = column;
    m_sortDescending = descending;
    horizontalHeader()->setSortIndicatorShown(column.has_value());
    if (column) {
        const int section = int(*column) - 1;
        horizontalHeader()->setSortIndicator(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        // Room for the indicator beside the heading.
        setColumnWidth(section, std::max(columnWidth(section), horizontalHeader()->sectionSizeHint(section)));
    }
    ApplyRows();
}

std::vector<std::size_t> CGridCtrl::ShownRows() const {
    return m_tableModel ? m_tableModel->ShownRows() : std::vector<std::size_t>();
}

void CGridCtrl::ApplyRows() {
    if (!m_tableModel) return;
    // Committed before the shown rows change, so a typed value reaches the cell it was typed in.
    CommitEdit();
    // With neither a filter nor a sort, the model goes back to every row in file order.
    if (!m_filterRows && !m_sortColumn) {
        m_tableModel->SetShownRows(std::nullopt);
        return;
    }
    std::vector<std::size_t> rows;
    if (m_filterRows) {
        rows = *m_filterRows;
    } else {
        // Row 0 is the heading row and never sorted.
        for (std::size_t row = 1; row < RowCount(); ++row) rows.push_back(row);
    }
    // Sorts the filtered list when there is one; with only a filter, the filter's file order is
    // kept.
    if (m_sortColumn) velquor::SortRows(*m_document, m_table, *m_sortColumn, m_sortDescending, rows);
    m_tableModel->SetShownRows(std::move(rows));
}

void CGridCtrl::OnHeadingContextMenu(const QPoint& position) {
    const int section = horizontalHeader()->logicalIndexAt(position);
    // -1 means the click was past the last column.
    if (section < 0) return;
    const std::size_t column = std::size_t(section) + 1;
    QMenu menu(this);
    menu.addAction(tr("Sort Ascending (Display Only)"), this, [this, column] { SortRows(column, false); });
    menu.addAction(tr("Sort Descending (Display Only)"), this, [this, column] { SortRows(column, true); });
    QAction* fileOrder = menu.addAction(tr("File Order"), this, [this] { SortRows(std::nullopt); });
    // File Order only matters once a sort is in effect.
    fileOrder->setEnabled(m_sortColumn.has_value());
    menu.exec(horizontalHeader()->viewport()->mapToGlobal(position));
}

std::optional<CGridCtrl::Block> CGridCtrl::SelectedBlock() const {
    const QItemSelection selection = selectionModel() ? selectionModel()->selection() : QItemSelection();
    // Bounding box of every range: ranges rows 1–2 × columns 1–2 and row 5 × column 0 give top 1,
    // left 0, bottom 5, right 2, taking in cells not selected.
    if (selection.isEmpty()) return std::nullopt;
    Block block{selection.front().top(), selection.front().left(), selection.front().bottom(),
                selection.front().right()};
    for (const QItemSelectionRange& range : selection) {
        block.top = std::min(block.top, range.top());
        block.left = std::min(block.left, range.left());
        block.bottom = std::max(block.bottom, range.bottom());
        block.right = std::max(block.right, range.right());
    }
    return block;
}

CellBlock CGridCtrl::SelectedCells() const {
    CellBlock cells;
    const std::optional<Block> block = SelectedBlock();
    if (!block || !m_tableModel) return cells;
    for (int row = block->top; row <= block->bottom; ++row) {
        // One line per model row, read from the document by table row in the order shown.
        std::vector<std::u16string>& line = cells.emplace_back();
        const std::size_t tableRow = m_tableModel->TableRow(row);
        for (int column = block->left; column <= block->right; ++column)
            line.push_back(m_document->Cell(m_table, tableRow, std::size_t(column) + 1));
    }
    return cells;
}

std::vector<CellChange> CGridCtrl::PasteChanges(const CellBlock& cells, Block* pasted) const {
    std::vector<CellChange> changes;
    if (!m_tableModel || cells.empty()) return changes;
    const int rows = m_tableModel->rowCount(), columns = m_tableModel->columnCount();
    std::optional<Block> target = SelectedBlock();
    if (!target) {
        const QModelIndex current = currentIndex();
        if (!current.isValid()) return changes;
        target = Block{current.row(), current.column(), current.row(), current.column()};
    }
    // One cell over a larger selection: every selected cell gets it.
    const bool fill =
        cells.size() == 1 && cells[0].size() == 1 && (target->bottom > target->top || target->right > target->left);
    if (fill) {
        // Fills the selected ranges themselves, while pasted receives their bounding block.
        changes = ClearSelectionChanges();
        const std::u16string text = TypedCellText(cells[0][0]);
        for (CellChange& change : changes) change.text = text;
        if (pasted) *pasted = *target;
        return changes;
    }
    // Starts empty (bottom above top) and grows as cells are set, so a paste wholly cut off leaves
    // pasted empty.
    Block block{target->top, target->left, target->top - 1, target->left - 1};
    // Cut off at the model's edges: three lines pasted at row 8 of ten shown rows set rows 8 and 9
    // only.
    for (std::size_t r = 0; r < cells.size() && target->top + int(r) < rows; ++r) {
        const int row = target->top + int(r);
        const std::size_t tableRow = m_tableModel->TableRow(row);
        for (std::size_t c = 0; c < cells[r].size() && target->left + int(c) < columns; ++c) {
            const int column = target->left + int(c);
            changes.push_back({tableRow, std::size_t(column) + 1, TypedCellText(cells[r][c])});
            block.bottom = std::max(block.bottom, row);
            block.right = std::max(block.right, column);
        }
    }
    if (pasted) *pasted = block;
    return changes;
}

std::vector<CellChange> CGridCtrl::ClearSelectionChanges() const {
    std::vector<CellChange> changes;
    if (!m_tableModel || !selectionModel()) return changes;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            for (int column = range.left(); column <= range.right(); ++column)
                changes.push_back({m_tableModel->TableRow(row), std::size_t(column) + 1, {}});
    return changes;
}

void CGridCtrl::SelectBlock(const Block& block) {
    if (!m_tableModel || block.bottom < block.top || block.right < block.left) return;
    const QModelIndex topLeft = m_tableModel->index(block.top, block.left);
    const QModelIndex bottomRight = m_tableModel->index(block.bottom, block.right);
    if (!topLeft.isValid() || !bottomRight.isValid()) return;
    // The current cell moves without touching the selection, which ClearAndSelect then replaces.
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    scrollTo(topLeft);
}

bool CGridCtrl::SelectTableCell(std::size_t row, std::size_t column) {
    if (!m_tableModel || column == 0) return false;
    const int modelRow = m_tableModel->ModelRow(row);
    // A negative model row means the filter hides the row.
    if (modelRow < 0) return false;
    SelectBlock({modelRow, int(column) - 1, modelRow, int(column) - 1});
    return true;
}

}  // namespace velquor
