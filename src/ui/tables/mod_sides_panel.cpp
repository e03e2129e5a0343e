/*
 * Side panel that compares one table cell across the original and each installed mod's copy.
 * ShowCell fills a three-column table of copy name, value and Take button, puts in bold the copy
 * whose value the cell holds now, and labels how the mods change the cell. Each button emits take
 * with its copy's index: 0 for the original, side + 1 for a mod. The close and Next Conflict
 * buttons only emit signals, and PlaceAtRight sets the panel's geometry inside an area and returns
 * what is left for the grid.
 */
#include "ui/tables/mod_sides_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velquor {
namespace {

constexpr int kPanelWidth = 320;
constexpr int kGapBeside = 4;

QString ClassText(CellClass kind) {
    switch (kind) {
    case CellClass::Unchanged: return CModSidesPanel::tr("No mod changes this cell.");
    case CellClass::ChangedByOne: return CModSidesPanel::tr("Changed by one mod.");
    case CellClass::ChangedSame: return CModSidesPanel::tr("Changed the same way by several mods.");
    case CellClass::Conflict: return CModSidesPanel::tr("<b>Conflict</b>: the mods change this cell differently.");
    }
    // Reached only for a value outside the four cases, which gets no text.
    return {};
}

}  // namespace

CModSidesPanel::CModSidesPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("modSidesPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);

    auto* top = new QHBoxLayout;
    auto* title = new QLabel(tr("<b>Installed mods' copies</b>"), this);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeModSides"));
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(tr("Stop comparing the mods' copies"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &CModSidesPanel::closeRequested);
    top->addWidget(title, 1);
    top->addWidget(close);
    layout->addLayout(top);

    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    m_next = new QPushButton(tr("Next Conflict"), this);
    m_next->setObjectName(QStringLiteral("nextConflict"));
    connect(m_next, &QPushButton::clicked, this, &CModSidesPanel::nextConflict);
    layout->addWidget(m_next);

    m_place = new QLabel(this);
    m_place->setWordWrap(true);
    m_class = new QLabel(this);
    m_class->setWordWrap(true);
    layout->addSpacing(6);
    layout->addWidget(m_place);
    layout->addWidget(m_class);

    m_values = new QTableWidget(0, 3, this);
    m_values->setObjectName(QStringLiteral("modSideValues"));
    m_values->setHorizontalHeaderLabels({tr("Copy"), tr("Value"), QString()});
    m_values->verticalHeader()->hide();
    m_values->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_values->setSelectionMode(QAbstractItemView::NoSelection);
    m_values->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_values->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_values->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(m_values, 1);
    auto* hint = new QLabel(tr("Take a value for the cell with its button, or type one in the grid."), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
}

QRect CModSidesPanel::PlaceAtRight(const QRect& area) {
    // At most half the area: for an area 500 wide at x 0, width is 250, the panel starts at x 250
    // and the rest is 246 wide after the 4-pixel gap.
    const int width = std::min(kPanelWidth, area.width() / 2);
    setGeometry(area.right() - width + 1, area.top(), width, area.height());
    QRect rest = area;
    rest.setWidth(std::max(0, area.width() - width - kGapBeside));
    return rest;
}

void CModSidesPanel::SetSummary(const QString& text) { m_summary->setText(text); }

QPushButton* CModSidesPanel::TakeButton(std::size_t source) const {
    // Row r is copy r because ShowCell adds the original first and then the mods in order; a row
    // without a button gives null.
    if (source >= std::size_t(m_values->rowCount())) return nullptr;
    return qobject_cast<QPushButton*>(m_values->cellWidget(int(source), 2));
}

void CModSidesPanel::ShowCell(const QString& place, const std::optional<ComparedCell>& cell,
                              const std::vector<std::string>& names, const std::u16string& now) {
    m_place->setText(place);
    // Drops the previous cell's rows, and their buttons with them.
    m_values->setRowCount(0);
    if (!cell) {
        // An empty place means no cell is chosen, so no note is shown.
        m_class->setText(place.isEmpty() ? QString() : tr("No installed mod's copy has this cell."));
        return;
    }
    m_class->setText(ClassText(cell->kind));
    const auto add = [&](const QString& source, const std::optional<std::u16string>& value, std::size_t index) {
        const int row = m_values->rowCount();
        m_values->insertRow(row);
        auto* name = new QTableWidgetItem(source);
        auto* text = new QTableWidgetItem(value ? QString::fromStdU16String(*value) : tr("(no such cell)"));
        // A copy lacking the cell never counts as the one in use.
        const bool holds = value && *value == now;
        if (holds) {
            QFont bold = text->font();
            bold.setBold(true);
            name->setFont(bold);
            text->setFont(bold);
            name->setToolTip(tr("The cell holds this value now"));
        }
        m_values->setItem(row, 0, name);
        m_values->setItem(row, 1, text);
        // A copy without the cell gets no button, as there is no value to take.
        if (!value) return;
        auto* button = new QPushButton(holds ? tr("In use") : tr("Take"), m_values);
        button->setEnabled(!holds);
        // The index is captured by value, so each button keeps its own copy's number.
        connect(button, &QPushButton::clicked, this, [this, index] { emit take(index); });
        m_values->setCellWidget(row, 2, button);
    };
    add(tr("Original"), cell->original, 0);
    // Sides without a name, or names without a side, get no row.
    for (std::size_t side = 0; side < cell->sides.size() && side < names.size(); ++side)
        add(QString::fromStdString(names[side]), cell->sides[side], side + 1);
}

}  // namespace velquor
