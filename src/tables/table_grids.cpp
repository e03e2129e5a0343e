#include "app/browser_dlg.h"
#include "app/command_ids.h"
#include "image/picture_pane.h"
#include "tables/table_document.h"

#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <vector>

namespace velquor {

// text: the table document's file as read. Each table gets its grid (control
// id 2000 onwards, in file order) when it is first shown, so that a document
// of many tables opens as fast as one.
void CBrowserDlg::LoadTables(const std::string& text) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_tableCombo->blockSignals(true);
    m_tableCombo->clear();
    m_shownGrid = nullptr;
    m_grids.SetDocument(CTableDocument::Read(DecodeText(text)));
    const CTableDocument* document = m_grids.Document();

    std::vector<std::pair<QString, std::size_t>> items;
    for (std::size_t table = 0; table < document->TableCount(); ++table) {
        const QString name = QString::fromStdU16String(document->Name(table));
        m_grids.Add(name, nullptr);
        items.emplace_back(name, table);
    }
    // The selector lists the names sorted as a sorted list box sorts them,
    // ignoring letter case; tables of one name keep their file order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [name, table] : items) m_tableCombo->addItem(name, QVariant::fromValue<qulonglong>(table));
    m_tableCombo->setCurrentIndex(items.empty() ? -1 : 0);
    m_tableCombo->blockSignals(false);
    connect(m_tableCombo, &QComboBox::currentIndexChanged, this, &CBrowserDlg::OnSelChangeTableCombo,
            Qt::UniqueConnection);
    OnSelChangeTableCombo();
    QApplication::restoreOverrideCursor();
}

// Makes the table's grid when it has none and shows the table in it.
void CBrowserDlg::FillGrid(std::size_t table) {
    if (!m_grids.Document() || table >= m_grids.size()) return;
    if (!m_grids.Grid(table)) {
        auto grid = std::make_unique<CGridCtrl>(kFirstGridId + int(table), this);
        grid->setGeometry(m_picture->geometry());
        m_grids.SetGrid(table, std::move(grid));
    }
    m_grids.Grid(table)->SetTable(m_grids.Document(), table);
}

// Shows the chosen table's grid as the user left it.
void CBrowserDlg::OnSelChangeTableCombo() {
    const int item = m_tableCombo->currentIndex();
    if (item < 0) return;
    const std::size_t table = std::size_t(m_tableCombo->itemData(item).toULongLong());
    if (!m_grids.Grid(table)) FillGrid(table);
    CGridCtrl* grid = m_grids.Grid(table);
    if (!grid) return;
    if (m_shownGrid && m_shownGrid != grid) m_shownGrid->hide();
    if (!grid->IsSized()) grid->AutoSizeColumns();
    m_shownGrid = grid;
    m_shownGrid->show();
}

}  // namespace velquor
