/*
 * Presents one table of a CTableDocument to Qt views. Every index is shifted by one, so table row
 * 0 and column 0 become header sections and the rest become data cells. Reads and writes go
 * straight to the document, and the model stores no cells of its own.
 */
#include "tables/table_model.h"

#include "tables/table_document.h"
#include "tables/typed_cell.h"

#include <algorithm>
#include <limits>

namespace velquor {
namespace {

// Clamps counts to INT_MAX, the most Qt's int indexes can hold.
int ToInt(std::size_t count) { return static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max())); }

}  // namespace

CTableModel::CTableModel(CTableDocument* document, std::size_t table, QObject* parent)
    : QAbstractTableModel(parent), m_document(document), m_table(table) {}

int CTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    const std::size_t rows = m_document->RowCount(m_table);
    // Table row 0 is the heading row, so 5 table rows give 4 model rows, and an empty table gives
    // 0.
    return rows > 0 ? ToInt(rows - 1) : 0;
}

int CTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    const std::size_t columns = m_document->ColumnCount(m_table);
    return columns > 0 ? ToInt(columns - 1) : 0;
}

QString CTableModel::Cell(std::size_t row, std::size_t column) const {
    return QString::fromStdU16String(m_document->Cell(m_table, row, column));
}

QVariant CTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return Cell(std::size_t(index.row()) + 1, std::size_t(index.column()) + 1);
}

QVariant CTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section < 0) return {};
    // Headers are left-aligned in every section and both orientations.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    // Horizontal section 2 reads table cell (0, 3); vertical section 2 reads (3, 0).
    return orientation == Qt::Horizontal ? Cell(0, std::size_t(section) + 1) : Cell(std::size_t(section) + 1, 0);
}

Qt::ItemFlags CTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool CTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    // Text passes through TypedCellText before it is stored; when SetCell refuses, nothing is
    // emitted.
    if (!m_document->SetCell(m_table, std::size_t(index.row()) + 1, std::size_t(index.column()) + 1,
                             TypedCellText(value.toString().toStdU16String())))
        return false;
    // Signals only the one cell, which the editor uses to note unsaved edits.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

}  // namespace velquor
