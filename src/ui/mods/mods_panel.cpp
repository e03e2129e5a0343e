/*
 * Builds and fills the dialog that lists the installed mod packages, in the order installed()
 * gives them. Each package is a numbered top-level row that keeps its raw name in user-role data,
 * with its files listed as child rows. Fill rebuilds the whole list and chooses the same package
 * again by name. ChosenPackage climbs from any line to its package row, and the Uninstall button
 * is enabled only while that gives a name. Install and Uninstall go straight to CModActions, and
 * the panel does not refill itself after either of them.
 */
#include "ui/mods/mods_panel.h"

#include "ui/mods/mod_actions.h"
#include "ui/platform/qt_code_page.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velquor {

CModsPanel::CModsPanel(CModActions* actions, QWidget* parent) : QDialog(parent), m_actions(actions) {
    setObjectName(QStringLiteral("modsPanel"));
    setWindowTitle(tr("Mods"));
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("Installed mod packages, in install order: where two wrote the same file, the game "
                               "reads the later one's."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("modsList"));
    m_list->setHeaderLabels({tr("Package or file"), tr("Files")});
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_uninstall = buttons->addButton(tr("Uninstall"), QDialogButtonBox::ActionRole);
    m_uninstall->setObjectName(QStringLiteral("uninstallMod"));
    m_install = buttons->addButton(tr("Install Mod Package..."), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);

    connect(m_uninstall, &QPushButton::clicked, this, &CModsPanel::OnUninstall);
    connect(m_install, &QPushButton::clicked, m_actions, &CModActions::OnInstallPackage);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CModsPanel::UpdateButtons);
    Fill();
}

void CModsPanel::Fill() {
    // The chosen name is read before clear() drops the items, so the same package can be chosen
    // again in the rebuilt list. If that package is gone, nothing is chosen.
    const std::string chosen = ChosenPackage();
    m_list->clear();
    int order = 0;
    // Numbers count from 1 in the listed order, e.g. "1. A", then "2. B".
    for (const InstalledMod& mod : m_actions->installed().mods) {
        auto* item = new QTreeWidgetItem(m_list, {QStringLiteral("%1. %2").arg(++order).arg(FromCodePage(mod.name)),
                                                  QString::number(mod.files.size())});
        // Only package rows keep the raw name bytes, not the code-page text shown. This lets
        // ChosenPackage return exactly the name Uninstall is given.
        item->setData(0, Qt::UserRole, QByteArray::fromStdString(mod.name));
        for (const ModFileLayer& file : mod.files) new QTreeWidgetItem(item, {FromCodePage(file.path)});
        if (mod.name == chosen) m_list->setCurrentItem(item);
    }
    // With no packages, a single disabled row is shown instead. It has no user-role data, so
    // ChosenPackage stays empty and Uninstall stays off.
    if (!m_list->topLevelItemCount()) {
        auto* none = new QTreeWidgetItem(m_list, {tr("No mod package is installed in this data folder.")});
        none->setFlags(Qt::NoItemFlags);
    }
    UpdateButtons();
}

std::string CModsPanel::ChosenPackage() const {
    const QTreeWidgetItem* item = m_list->currentItem();
    while (item && item->parent()) item = item->parent();
    return item ? item->data(0, Qt::UserRole).toByteArray().toStdString() : std::string();
}

void CModsPanel::UpdateButtons() { m_uninstall->setEnabled(!ChosenPackage().empty()); }

void CModsPanel::OnUninstall() {
    const std::string chosen = ChosenPackage();
    // An empty name means no package line is chosen, so nothing is asked of the actions.
    if (!chosen.empty()) m_actions->Uninstall(chosen);
}

}  // namespace velquor
