#pragma once
// CModsPanel: the installed mod packages of the data folder shown, in install
// order (a later one lies above an earlier one), each with its files, and the
// buttons to uninstall the chosen package or install another.

#include <QDialog>

#include <string>

class QPushButton;
class QTreeWidget;

namespace velquor {

class CModActions;

class CModsPanel : public QDialog {
    Q_OBJECT
public:
    CModsPanel(CModActions* actions, QWidget* parent);

    // Lists the installed packages again.
    void Fill();
    // The package of the chosen line (a package or one of its files); empty when none.
    std::string ChosenPackage() const;

    QTreeWidget* list() const { return m_list; }
    QPushButton* uninstallButton() const { return m_uninstall; }

private:
    void OnUninstall();
    void UpdateButtons();

    CModActions* m_actions;
    QTreeWidget* m_list;
    QPushButton* m_uninstall;
    QPushButton* m_install;
};

}  // namespace velquor
