#include "app/browser_dlg.h"
#include "app/command_ids.h"
#include "image/picture_pane.h"
#include "tables/table_document.h"

#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <vector>

namespace velquor {

// text: the table document's file as read.
void CBrowserDlg::LoadTables(const std::string& text) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_tableCombo->blockSignals(true);
    m_tableCombo->clear();
    m_tableCombo->blockSignals(false);
    m_shownGrid = nullptr;
    m_grids.SetDocument(CTableDocument::Read(DecodeText(text)));
    CTableDocument* document = m_grids.Document();

    const QRect viewer = m_picture->geometry();
    int nextId = kFirstGridId;
    std::vector<std::pair<QString, std::size_t>> items;
    for (std::size_t table = 0; table < document->TableCount(); ++table) {
        const QString name = QString::fromStdU16String(document->Name(table));
        auto grid = std::make_unique<CGridCtrl>(nextId++, this);
        grid->setGeometry(viewer);
        m_grids.Add(name, std::move(grid));
        FillGrid(table);
        items.emplace_back(name, table);
    }
    // The selector lists the names sorted as a sorted list box sorts them,
    // ignoring letter case; tables of one name keep their file order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    m_tableCombo->blockSignals(true);
    for (const auto& [name, table] : items) m_tableCombo->addItem(name, QVariant::fromValue<qulonglong>(table));
    m_tableCombo->blockSignals(false);
    connect(m_tableCombo, &QComboBox::currentIndexChanged, this, &CBrowserDlg::OnSelChangeTableCombo,
            Qt::UniqueConnection);
    m_tableCombo->setCurrentIndex(items.empty() ? -1 : 0);
    OnSelChangeTableCombo();
    QApplication::restoreOverrideCursor();
}

void CBrowserDlg::FillGrid(std::size_t table) {
    CGridCtrl* grid = m_grids.Grid(table);
    if (!grid || !m_grids.Document()) return;
    grid->SetTable(m_grids.Document(), table);
    grid->AutoSizeColumns();
}

// Shows the chosen table's grid as the user left it.
void CBrowserDlg::OnSelChangeTableCombo() {
    const int item = m_tableCombo->currentIndex();
    if (item < 0) return;
    CGridCtrl* grid = m_grids.Grid(std::size_t(m_tableCombo->itemData(item).toULongLong()));
    if (!grid) return;
    if (m_shownGrid && m_shownGrid != grid) m_shownGrid->hide();
    m_shownGrid = grid;
    m_shownGrid->show();
}

}  // namespace velquor
