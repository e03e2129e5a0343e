/*
 * Serves one table of a table document to Qt views, mapping a model cell to a table cell by adding
 * one to the column and, unless a shown-rows list is set, one to the row, because row 0 and column
 * 0 hold the headings. Display and edit roles come straight from the document text; the other
 * roles join a problem mark with either the mods' classification or the comparison with the
 * original, the mark winning except in tooltips, where both are shown. Edits go through the edit
 * function when there is one, otherwise into the document followed by CellsChanged. The setters
 * store what they are given and tell the views to repaint, and row lines are computed on first use
 * and cached.
 */
#include "ui/tables/table_model.h"

#include "core/checks/problem_marks.h"
#include "core/tables/table_document.h"
#include "core/tables/typed_cell.h"
#include "ui/checks/problem_look.h"

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <limits>

namespace velquor {
namespace {

// Clamps instead of letting the cast wrap: a count of 3,000,000,000 gives 2147483647, not a
// negative row count.
int ToInt(std::size_t count) { return static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max())); }

// The comparison's colours: a changed cell, a cell the original lacks, and a
// table only the original has.
const QColor kDiffersColour(255, 236, 150);
const QColor kAddedColour(196, 236, 196);
const QColor kRemovedColour(246, 200, 200);
// What installed mods did to a cell: one mod changed it, several the same way, or differently.
const QColor kModChangedColour(255, 236, 150);
const QColor kModsAgreeColour(200, 224, 250);
const QColor kModsConflictColour(240, 140, 130);
// Above this many cells one notice for the whole table is cheaper than one per cell.
constexpr std::size_t kCellNoticeLimit = 64;

// A small red bar: rows or columns only the original has stand before this one.
QIcon RemovedMark() {
    // Built once, on the first call, and the same icon is returned to every heading that asks;
    // being lazy, the pixmap is not created before the GUI application exists.
    static const QIcon icon = [] {
        QPixmap pixmap(6, 12);
        pixmap.fill(QColor(200, 40, 40));
        return QIcon(pixmap);
    }();
    return icon;
}

// Names the given rows of the original by their column-0 cell, or the given columns by their row-0
// cell. At most ten names are listed: 13 indexes give ten names then "and 3 more", while exactly
// ten give no suffix, and no indexes give an empty string.
QString HeadingList(const CTableDocument& document, std::size_t table, const std::vector<std::size_t>& indexes,
                    bool rows) {
    QStringList names;
    for (std::size_t i : indexes) {
        const std::u16string name = rows ? document.Cell(table, i, 0) : document.Cell(table, 0, i);
        names << (name.empty() ? QStringLiteral("(no heading)") : QString::fromStdU16String(name));
        // Checked after the tenth name is added, so the suffix counts only the names left out.
        if (names.size() == 10 && indexes.size() > 10) {
            names << QStringLiteral("and %1 more").arg(indexes.size() - 10);
            break;
        }
    }
    return names.join(QStringLiteral(", "));
}

// The original's text of a changed cell, and the line of the original it is on.
QString OriginalTip(const std::u16string& text, std::size_t line) {
    // A line of 0 means the line is unknown, so the line part is left out of the tip.
    const QString cell = QString::fromStdU16String(text);
    return line > 0 ? CTableModel::tr("Original (line %1): %2").arg(line).arg(cell)
                    : CTableModel::tr("Original: %1").arg(cell);
}

// A small red dot: the mods change this cell differently (seen on a selected cell too).
QIcon ConflictMark() {
    // Filled transparent first so that only the drawn circle shows over the cell's background.
    static const QIcon icon = [] {
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 40, 40));
        painter.drawEllipse(0, 0, 8, 8);
        return QIcon(pixmap);
    }();
    return icon;
}

// A cell's values in the original and each mod, one a line, the one the cell holds now marked.
QString ModSidesTip(const ComparedCell& cell, const std::vector<std::string>& names, const std::u16string& now) {
    // The first line states the cell's class, then the original and each mod follow. Every value
    // equal to the cell's current text gets the arrow, so several lines can be marked when they
    // share a value. Sides without a name are not listed, because the loop stops at the shorter of
    // the two lists.
    QStringList lines;
    switch (cell.kind) {
    case CellClass::Unchanged: lines << CTableModel::tr("No mod changes this cell"); break;
    case CellClass::ChangedByOne: lines << CTableModel::tr("Changed by one mod"); break;
    case CellClass::ChangedSame: lines << CTableModel::tr("Changed the same way by several mods"); break;
    case CellClass::Conflict: lines << CTableModel::tr("Conflict: the mods change this cell differently"); break;
    }
    const auto line = [&](const QString& source, const std::u16string& value) {
        lines << QStringLiteral("%1: %2%3")
                     .arg(source, QString::fromStdU16String(value),
                          value == now ? QStringLiteral("  \u25C0") : QString());
    };
    line(CTableModel::tr("Original"), cell.original);
    for (std::size_t side = 0; side < cell.sides.size() && side < names.size(); ++side) {
        if (cell.sides[side]) line(QString::fromStdString(names[side]), *cell.sides[side]);
        else lines << CTableModel::tr("%1: (has no such cell)").arg(QString::fromStdString(names[side]));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Keeps the document pointer without owning it; every later call reads through it.
CTableModel::CTableModel(CTableDocument* document, std::size_t table, EditFunction edit, QObject* parent)
    : QAbstractTableModel(parent), m_document(document), m_table(table), m_edit(std::move(edit)) {}

// The table is flat, so a valid parent has no rows. Without a filter, the heading row is left out
// of the count, and a table with no rows gives 0 rather than wrapping.
int CTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (m_rows) return ToInt(m_rows->size());
    const std::size_t rows = m_document->RowCount(m_table);
    return rows > 0 ? ToInt(rows - 1) : 0;
}

// The row filter never hides columns; the heading column is left out of the count.
int CTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    const std::size_t columns = m_document->ColumnCount(m_table);
    return columns > 0 ? ToInt(columns - 1) : 0;
}

QString CTableModel::Cell(std::size_t row, std::size_t column) const {
    return QString::fromStdU16String(m_document->Cell(m_table, row, column));
}

// Without a filter, model row 0 is table row 1; with shown rows {5, 2}, model row 1 is table row
// 2. A negative or out-of-range model row gives 0, the heading row.
std::size_t CTableModel::TableRow(int modelRow) const {
    if (modelRow < 0) return 0;
    if (m_rows) return std::size_t(modelRow) < m_rows->size() ? (*m_rows)[std::size_t(modelRow)] : 0;
    return std::size_t(modelRow) + 1;
}

// The inverse of TableRow. The heading row and rows past the table's end give -1. With shown rows
// {5, 2}, table row 5 gives 0, row 2 gives 1, and row 3 gives -1.
int CTableModel::ModelRow(std::size_t tableRow) const {
    if (tableRow == 0 || tableRow >= m_document->RowCount(m_table)) return -1;
    if (m_rows) return tableRow < m_modelRowOf.size() ? m_modelRowOf[tableRow] : -1;
    return ToInt(tableRow - 1);
}

// Returns a copy; without a filter the list is built as 1 up to the row count minus one.
std::vector<std::size_t> CTableModel::ShownRows() const {
    if (m_rows) return *m_rows;
    const std::size_t rows = m_document->RowCount(m_table);
    std::vector<std::size_t> all(rows > 0 ? rows - 1 : 0);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i + 1;
    return all;
}

void CTableModel::SetShownRows(std::optional<std::vector<std::size_t>> rows) {
    // A full reset, because both the number and the order of the rows change.
    beginResetModel();
    m_rows = std::move(rows);
    m_modelRowOf.clear();
    if (m_rows) {
        // The inverse lookup is sized to the document's current row count. Indexes past it are
        // left out of the lookup, and a row listed twice maps to its later position.
        m_modelRowOf.assign(m_document->RowCount(m_table), -1);
        for (std::size_t i = 0; i < m_rows->size(); ++i)
            if ((*m_rows)[i] < m_modelRowOf.size()) m_modelRowOf[(*m_rows)[i]] = ToInt(i);
    }
    endResetModel();
}

QVariant CTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Model column c is table column c + 1; the row goes through TableRow so that a filter is
    // followed.
    const std::size_t row = TableRow(index.row()), column = std::size_t(index.column()) + 1;
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Cell(row, column);
    // While the mods' values are shown they take the place of the comparison with the original.
    const QVariant compared = m_modSides ? ModSidesData(row, column, role) : ComparisonData(row, column, role);
    const QVariant marked = MarkData(row, column, role);
    // Both have a tip: the problem comes first, then the comparison, one below the other.
    if (role == Qt::ToolTipRole && marked.isValid() && compared.isValid())
        return marked.toString() + QLatin1Char('\n') + compared.toString();
    return marked.isValid() ? marked : compared;
}

QVariant CTableModel::MarkData(std::size_t row, std::size_t column, int role) const {
    if (!m_marks || (role != Qt::DecorationRole && role != Qt::ToolTipRole)) return {};
    // The marks use the table's own numbering, so header calls pass row 0 or column 0 to reach the
    // headings' marks.
    const CellMark* mark = m_marks->At(m_table, row, column);
    if (!mark) return {};
    if (role == Qt::DecorationRole) return SeverityIcon(mark->severity);
    return MarkToolTip(*mark);
}

void CTableModel::SetProblemMarks(std::shared_ptr<const CProblemMarks> marks) {
    // Going from none to none repaints nothing.
    if (!m_marks && !marks) return;
    m_marks = std::move(marks);
    const int rows = rowCount(), columns = columnCount();
    if (rows > 0 && columns > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columns - 1), {Qt::DecorationRole, Qt::ToolTipRole});
    if (columns > 0) emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    if (rows > 0) emit headerDataChanged(Qt::Vertical, 0, rows - 1);
}

std::size_t CTableModel::LineOf(std::size_t row) const {
    if (!m_lines) {
        // RowLines covers every table, so this one's list is kept and the rest are dropped. If the
        // table is missing, the cache is empty and every row gives 0.
        std::vector<std::vector<std::size_t>> all = m_document->RowLines();
        m_lines = m_table < all.size() ? std::move(all[m_table]) : std::vector<std::size_t>();
    }
    return row < m_lines->size() ? (*m_lines)[row] : 0;
}

std::size_t CTableModel::OriginalLineOf(std::size_t row) const {
    if (!m_comparison || !m_comparison->original || row >= m_comparison->match.originalRowOf.size()) return 0;
    // The row is first translated into the original's row; a row the original lacks gives 0.
    const std::size_t originalRow = m_comparison->match.originalRowOf[row];
    if (originalRow == kUnpaired) return 0;
    // Cached until SetComparison clears it, because a new comparison may point to another
    // original.
    if (!m_originalLines) {
        std::vector<std::vector<std::size_t>> all = m_comparison->original->RowLines();
        const std::size_t table = m_comparison->match.originalTable;
        m_originalLines = table < all.size() ? std::move(all[table]) : std::vector<std::size_t>();
    }
    return originalRow < m_originalLines->size() ? (*m_originalLines)[originalRow] : 0;
}

QVariant CTableModel::ComparisonData(std::size_t row, std::size_t column, int role) const {
    if (role != Qt::BackgroundRole && role != Qt::ToolTipRole) return {};
    // A table only the original has is painted entirely in the removed colour, whatever its cells
    // hold.
    if (m_onlyInOriginal) {
        if (role == Qt::BackgroundRole) return QBrush(kRemovedColour);
        return tr("Only in the original: the loose copy has no such table");
    }
    if (!m_comparison) return {};
    switch (CompareCell(m_comparison->match, *m_comparison->original, *m_document, row, column)) {
    case CellComparison::Same: return {};
    case CellComparison::Added:
        if (role == Qt::BackgroundRole) return QBrush(kAddedColour);
        return tr("Not in the original");
    case CellComparison::Differs:
        if (role == Qt::BackgroundRole) return QBrush(kDiffersColour);
        return OriginalTip(OriginalCell(m_comparison->match, *m_comparison->original, row, column),
                           OriginalLineOf(row));
    }
    return {};
}

QVariant CTableModel::ModSidesData(std::size_t row, std::size_t column, int role) const {
    // The dot marks only conflicts, so it stays visible on a selected cell, where the background
    // is not seen.
    if (role == Qt::DecorationRole)
        return m_modSides->Class(m_modMap, row, column) == CellClass::Conflict ? QVariant(ConflictMark()) : QVariant();
    if (role == Qt::BackgroundRole) {
        switch (m_modSides->Class(m_modMap, row, column)) {
        case CellClass::Unchanged: return {};
        case CellClass::ChangedByOne: return QBrush(kModChangedColour);
        case CellClass::ChangedSame: return QBrush(kModsAgreeColour);
        case CellClass::Conflict: return QBrush(kModsConflictColour);
        }
        return {};
    }
    if (role != Qt::ToolTipRole) return {};
    // The value marked in the tip is compared with the document's text as it is now.
    const std::optional<ComparedCell> cell = ModSidesOf(row, column);
    if (!cell) return tr("No installed mod's copy has this cell");
    return ModSidesTip(*cell, m_modSides->SideNames(), m_document->Cell(m_table, row, column));
}

std::optional<ComparedCell> CTableModel::ModSidesOf(std::size_t row, std::size_t column) const {
    if (!m_modSides) return std::nullopt;
    return m_modSides->Cell(m_modMap, row, column);
}

void CTableModel::SetModSides(const CModCellSides* sides) {
    m_modSides = sides;
    // The map is built from the current headings. For that reason CellsChanged calls this again
    // when a heading changes, and a null pointer leaves an empty map.
    m_modMap = sides ? sides->Map(*m_document, m_table) : ComparedTableMap();
    AllCellsChanged({Qt::BackgroundRole, Qt::ToolTipRole, Qt::DecorationRole});
}

// Returns quietly for an empty table, where index(rows - 1, ...) would be invalid.
void CTableModel::AllCellsChanged(const QList<int>& roles) {
    const int rows = rowCount(), columns = columnCount();
    if (rows > 0 && columns > 0) emit dataChanged(index(0, 0), index(rows - 1, columns - 1), roles);
}

// Here the index is in the table's own numbering. The partner list gives each row or column its
// counterpart in the original, and kUnpaired means the original lacks it.
QVariant CTableModel::HeadingComparisonData(std::size_t index, Qt::Orientation orientation, int role) const {
    if (m_onlyInOriginal) return role == Qt::BackgroundRole ? QVariant(QBrush(kRemovedColour)) : QVariant();
    if (!m_comparison) return {};
    const bool rows = orientation == Qt::Vertical;
    const std::vector<std::size_t>& partner =
        rows ? m_comparison->match.originalRowOf : m_comparison->match.originalColumnOf;
    const auto& removedBefore = rows ? m_comparison->removedRowsBefore : m_comparison->removedColumnsBefore;
    const bool added = index < partner.size() && partner[index] == kUnpaired;
    // Those only the original has that stand after the last one are shown on the last.
    static const std::vector<std::size_t> kNone;
    // The entry for this index lists the original's unpaired rows or columns that stand just
    // before it.
    const std::vector<std::size_t>& before = index < removedBefore.size() ? removedBefore[index] : kNone;
    // Only the last table row or column also shows the final list, the ones after it. Under a
    // filter that row may not be the last one shown.
    const std::vector<std::size_t>& after =
        index + 1 == partner.size() && !removedBefore.empty() ? removedBefore.back() : kNone;
    const auto list = [&](const std::vector<std::size_t>& indexes) {
        return HeadingList(*m_comparison->original, m_comparison->match.originalTable, indexes, rows);
    };

    switch (role) {
    case Qt::BackgroundRole:
        // Columns get only the added colour, while rows also get the differs colour when any of
        // their cells changed.
        if (added) return QBrush(kAddedColour);
        if (rows && RowDiffers(m_comparison->match, *m_comparison->original, *m_document, index))
            return QBrush(kDiffersColour);
        return {};
    // The red bar appears when anything of the original is missing before or after this heading.
    case Qt::DecorationRole: return before.empty() && after.empty() ? QVariant() : QVariant(RemovedMark());
    case Qt::ToolTipRole: {
        QStringList lines;
        if (added) lines << (rows ? tr("This row is not in the original") : tr("This column is not in the original"));
        if (!before.empty())
            lines << (rows ? tr("Only in the original, before this row: %1")
                           : tr("Only in the original, before this column: %1"))
                         .arg(list(before));
        if (!after.empty())
            lines << (rows ? tr("Only in the original, after this row: %1")
                           : tr("Only in the original, after this column: %1"))
                         .arg(list(after));
        // Without a tip line there is no tooltip at all, not an empty one.
        return lines.isEmpty() ? QVariant() : QVariant(lines.join(QLatin1Char('\n')));
    }
    default: return {};
    }
}

QVariant CTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section < 0) return {};
    // Both orientations are left-aligned, including the row headings at the side.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    // Column section s is table column s + 1; a vertical section follows the filter through
    // TableRow.
    const std::size_t index = orientation == Qt::Horizontal ? std::size_t(section) + 1 : TableRow(section);
    if (role == Qt::DisplayRole) return orientation == Qt::Horizontal ? Cell(0, index) : Cell(index, 0);
    const QVariant compared = HeadingComparisonData(index, orientation, role);
    // A heading's mark is the mark of its cell in row 0 or column 0.
    const QVariant marked = orientation == Qt::Horizontal ? MarkData(0, index, role) : MarkData(index, 0, role);
    if (role == Qt::ToolTipRole && marked.isValid() && compared.isValid())
        return marked.toString() + QLatin1Char('\n') + compared.toString();
    return marked.isValid() ? marked : compared;
}

Qt::ItemFlags CTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // A table only the original has can be selected but not edited, in keeping with setData's
    // refusal.
    if (m_onlyInOriginal) return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool CTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || m_onlyInOriginal) return false;
    // The text is converted to the document's typed cell text, in table numbering.
    const CellChange change{TableRow(index.row()), std::size_t(index.column()) + 1,
                            TypedCellText(value.toString().toStdU16String())};
    // On this path the model sends no change notice itself; the result is whatever the edit
    // function returns.
    if (m_edit) return m_edit(m_table, {change});
    // A refused write changes nothing and is reported as false.
    if (!m_document->SetCell(m_table, change.row, change.column, change.text)) return false;
    CellsChanged({change});
    return true;
}

void CTableModel::CellsChanged(const std::vector<CellChange>& cells) {
    const int rows = rowCount(), columns = columnCount();
    if (rows == 0 || columns == 0) return;
    bool headings = false;
    const bool compared = m_comparison != nullptr;
    // For more than 64 cells, one notice covers the whole table. Headings are refreshed too,
    // because those changes are not sorted through.
    if (cells.size() > kCellNoticeLimit) {
        emit dataChanged(index(0, 0), index(rows - 1, columns - 1), {Qt::DisplayRole, Qt::EditRole});
        headings = true;
    } else {
        for (const CellChange& cell : cells) {
            // A heading cell is not a model cell; changing it refreshes all headings further down.
            if (cell.row == 0 || cell.column == 0) {
                headings = true;
                continue;
            }
            const int row = ModelRow(cell.row);
            // A row hidden by the filter has no model cell to repaint.
            if (row < 0) continue;
            const QModelIndex at = index(row, int(cell.column) - 1);
            emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
            // While the table is compared, the row's heading may change its differs colour, so it
            // is repainted with the cell.
            if (compared) emit headerDataChanged(Qt::Vertical, row, row);
        }
    }
    if (headings) {
        // The mods' values follow the headings.
        if (m_modSides) SetModSides(m_modSides);
        emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
        emit headerDataChanged(Qt::Vertical, 0, rows - 1);
    }
}

void CTableModel::SetComparison(const GridComparison* comparison) {
    m_comparison = comparison;
    m_originalLines.reset();
    const int rows = rowCount(), columns = columnCount();
    // With no roles named, every role of every cell is announced, since the colours, tips and
    // marks all change.
    if (rows > 0 && columns > 0) emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
    if (columns > 0) emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    if (rows > 0) emit headerDataChanged(Qt::Vertical, 0, rows - 1);
}

void CTableModel::SetOnlyInOriginal(bool only) {
    // A reset, because the editable flag of every cell changes at once.
    beginResetModel();
    m_onlyInOriginal = only;
    endResetModel();
}

}  // namespace velquor
