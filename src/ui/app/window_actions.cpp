#include "ui/app/window_actions.h"

#include "ui/app/about_box.h"
#include "ui/app/app_icons.h"
#include "ui/app/browser_dlg.h"
#include "ui/app/game_folder.h"
#include "ui/browser/data_tree.h"
#include "ui/editing/document_editor.h"
#include "ui/mods/mod_actions.h"
#include "ui/mods/mod_merge.h"
#include "ui/tables/table_csv_actions.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QSignalBlocker>
#include <QWidget>

#include <array>
#include <functional>

namespace velquor {

// A key of an action: one of the platform's standard keys, or a combination.
class ActionKey {
public:
    constexpr ActionKey() = default;
    constexpr ActionKey(QKeySequence::StandardKey standard) : m_standard(standard) {}
    constexpr ActionKey(QKeyCombination combination) : m_combination(combination) {}
    constexpr ActionKey(Qt::Key key) : m_combination(key) {}

    bool IsSet() const { return m_standard != QKeySequence::UnknownKey || m_combination.key() != Qt::Key_unknown; }
    // Standard keys are known once the application runs.
    QKeySequence Sequence() const {
        return m_standard != QKeySequence::UnknownKey ? QKeySequence(m_standard) : QKeySequence(m_combination);
    }

private:
    QKeySequence::StandardKey m_standard = QKeySequence::UnknownKey;
    QKeyCombination m_combination;
};

// One action of the window.
struct WindowActionRow {
    const char* name;  // the action's object name, and the name an editor offers it by
    const char* text;  // an editor may say more exactly what the action does there
    std::array<ActionKey, 2> keys = {};
    QIcon (*icon)() = nullptr;
    const char* toolTip = nullptr;  // where the text says too little
    WindowMenu menu = WindowMenu::None;
    int menuGroup = 0;     // separators fall between groups of a menu
    int toolBarGroup = 0;  // and of the toolbar; 0: not on the toolbar
    bool popup = false;    // a toolbar button that opens the rows that name it in popupOf
    const char* popupOf = nullptr;
    bool checkable = false;
    // The window's own step, and when it can run (always without a test).
    // A row without a step is done by the editor shown. A checkable step runs
    // whenever the action is switched, by the user or by the window.
    void (*step)(CBrowserDlg& window, bool checked) = nullptr;
    bool (*when)(const CBrowserDlg& window) = nullptr;
};

namespace {

using enum WindowMenu;

QIcon SearchIcon() { return QIcon::fromTheme(QStringLiteral("edit-find")); }

bool ShowsTable(const CBrowserDlg& window) {
    const CDocumentEditor* editor = window.shownEditor();
    return editor && editor->ShownTable().has_value();
}

// Every action of the window, by menu; the toolbar takes them in this order too.
constexpr WindowActionRow kRows[] = {
    {.name = "openGameFolder",
     .text = kOpenGameFolderText,
     .keys = {kOpenGameFolderKey},
     .menu = File,
     .menuGroup = 1,
     .step = [](CBrowserDlg& w, bool) { w.OnOpenGameFolder(); }},
    {.name = "useRegisteredFolder",
     .text = kUseRegisteredFolderText,
     .menu = File,
     .menuGroup = 1,
     .step = [](CBrowserDlg& w, bool) { w.OnUseRegisteredFolder(); },
     .when = [](const CBrowserDlg& w) { return w.gameFolder().source == InstallFolderSource::Settings; }},
    {.name = "save",
     .text = "Save",
     .keys = {QKeySequence::Save},
     .icon = SaveButtonIcon,
     .menu = File,
     .menuGroup = 2,
     .toolBarGroup = 1},
    {.name = "exportTable",
     .text = "Export Table...",
     .menu = File,
     .menuGroup = 3,
     .popupOf = "csv",
     .step = [](CBrowserDlg& w, bool) { w.csvActions()->OnExportTable(); },
     .when = ShowsTable},
    {.name = "exportAllTables",
     .text = "Export All Tables...",
     .menu = File,
     .menuGroup = 3,
     .popupOf = "csv",
     .step = [](CBrowserDlg& w, bool) { w.csvActions()->OnExportAllTables(); },
     .when = ShowsTable},
    {.name = "importTable",
     .text = "Import into Table...",
     .menu = File,
     .menuGroup = 4,
     .popupOf = "csv",
     .step = [](CBrowserDlg& w, bool) { w.csvActions()->OnImportTable(); },
     .when = ShowsTable},

    {.name = "undo", .text = "Undo", .keys = {Qt::CTRL | Qt::Key_Z}, .menu = Edit, .menuGroup = 1},
    {.name = "redo",
     .text = "Redo",
     .keys = {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
     .menu = Edit,
     .menuGroup = 1},
    {.name = "cut",
     .text = "Cut",
     .keys = {QKeySequence::Cut},
     .icon = CutButtonIcon,
     .menu = Edit,
     .menuGroup = 2,
     .toolBarGroup = 2},
    {.name = "copy",
     .text = "Copy",
     .keys = {QKeySequence::Copy},
     .icon = CopyButtonIcon,
     .menu = Edit,
     .menuGroup = 2,
     .toolBarGroup = 2},
    {.name = "paste",
     .text = "Paste",
     .keys = {QKeySequence::Paste},
     .icon = PasteButtonIcon,
     .menu = Edit,
     .menuGroup = 2,
     .toolBarGroup = 2},
    {.name = "find", .text = "Find...", .keys = {Qt::CTRL | Qt::Key_F}, .menu = Edit, .menuGroup = 3},
    {.name = "findNext", .text = "Find Next", .keys = {Qt::Key_F3}, .menu = Edit, .menuGroup = 3},
    {.name = "findPrevious", .text = "Find Previous", .keys = {Qt::SHIFT | Qt::Key_F3}, .menu = Edit, .menuGroup = 3},
    {.name = "replace", .text = "Replace...", .keys = {Qt::CTRL | Qt::Key_H}, .menu = Edit, .menuGroup = 3},
    // The reverts, while the document is compared with its original: the
    // selected cells (or the text's block), their rows, everything shown.
    {.name = "revertSelection",
     .text = "Revert to Original",
     .keys = {Qt::CTRL | Qt::Key_R},
     .menu = Edit,
     .menuGroup = 4},
    {.name = "revertRows",
     .text = "Revert Rows to Original",
     .keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_R},
     .menu = Edit,
     .menuGroup = 4},
    {.name = "revertAll",
     .text = "Revert All to Original",
     .keys = {Qt::CTRL | Qt::ALT | Qt::Key_R},
     .menu = Edit,
     .menuGroup = 4},

    // A table document as the text it is written in, the comments above its tables included.
    {.name = "asText",
     .text = "As text",
     .keys = {Qt::CTRL | Qt::Key_T},
     .toolTip = "Show the table document as text (Ctrl+T)",
     .menu = View,
     .menuGroup = 1,
     .toolBarGroup = 3,
     .checkable = true,
     .step = [](CBrowserDlg& w, bool on) { w.ShowTablesAsText(on); },
     .when = [](const CBrowserDlg& w) { return w.viewMode() == ViewMode::Table; }},
    {.name = "filterRows", .text = "Filter Rows...", .menu = View, .menuGroup = 2},
    {.name = "changesOnly", .text = "Changes Only", .menu = View, .menuGroup = 2, .checkable = true},
    {.name = "openLooseCopy",
     .text = "Open the Loose Copy",
     .menu = View,
     .menuGroup = 3,
     .step = [](CBrowserDlg& w, bool) { w.OnOpenLooseCopy(); },
     .when = [](const CBrowserDlg& w) { return w.OffersLooseCopy(); }},
    {.name = "openOriginal",
     .text = "Open the Original",
     .menu = View,
     .menuGroup = 3,
     .step = [](CBrowserDlg& w, bool) { w.OnOpenOriginal(); },
     .when = [](const CBrowserDlg& w) { return w.OffersOriginalEntry(); }},
    {.name = "restoreOriginal",
     .text = "Restore the Original...",
     .toolTip = "Moves the loose copy shown into the mod store, so that the game reads the archive's entry again",
     .menu = View,
     .menuGroup = 3,
     .step = [](CBrowserDlg& w, bool) { w.OnRestoreOriginal(); },
     .when = [](const CBrowserDlg& w) { return w.OffersOriginalEntry(); }},
    {.name = "compareWithOriginal",
     .text = "Compare with the Original",
     .menu = View,
     .menuGroup = 3,
     .step = [](CBrowserDlg& w, bool) { w.OnCompareWithOriginal(); },
     .when = [](const CBrowserDlg& w) { return w.OffersOriginal(); }},
    // The tree: only the archive entries that loose copies change, and those copies.
    {.name = "onlyChanged",
     .text = "Only What the Mods Change",
     .menu = View,
     .menuGroup = 4,
     .checkable = true,
     .step = [](CBrowserDlg& w, bool on) { w.ShowOnlyChanged(on); }},
    {.name = "refresh",
     .text = "Refresh",
     .keys = {Qt::Key_F5},
     .menu = View,
     .menuGroup = 4,
     .step = [](CBrowserDlg& w, bool) { w.OnRefresh(); }},

    {.name = "search",
     .text = "Search",
     .keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_F},
     .icon = SearchIcon,
     .toolTip = "Search the data folder (Ctrl+Shift+F)",
     .menu = Tools,
     .menuGroup = 1,
     .toolBarGroup = 4,
     .step = [](CBrowserDlg& w, bool) { w.OnSearch(); }},
    // The whole data folder checked for what the game would misread, listed in the Problems panel.
    {.name = "check",
     .text = "Check",
     .keys = {Qt::Key_F7},
     .toolTip = "Check the data folder for what the game would misread (F7)",
     .menu = Tools,
     .menuGroup = 1,
     .toolBarGroup = 4,
     .step = [](CBrowserDlg& w, bool) { w.OnCheck(); }},
    // Mod packages: the loose files that differ, packed; packages installed
    // in layers and taken out again.
    {.name = "makeModPackage",
     .text = "Make a Mod Package...",
     .menu = Tools,
     .menuGroup = 2,
     .popupOf = "modPackages",
     .step = [](CBrowserDlg& w, bool) { w.modActions()->OnMakePackage(); }},
    {.name = "installModPackage",
     .text = "Install Mod Package...",
     .menu = Tools,
     .menuGroup = 2,
     .popupOf = "modPackages",
     .step = [](CBrowserDlg& w, bool) { w.modActions()->OnInstallPackage(); }},
    {.name = "mods",
     .text = "Installed Mods...",
     .toolTip = "The installed mod packages, to uninstall one",
     .menu = Tools,
     .menuGroup = 3,
     .popupOf = "modPackages",
     .step = [](CBrowserDlg& w, bool) { w.modActions()->OnShowMods(); }},
    // Several installed mods' copies of the file shown: side by side, and merged.
    {.name = "compareMods",
     .text = "Compare the Mods' Copies",
     .toolTip = "Shows each installed mod's value of every cell of the file shown beside the original's",
     .menu = Tools,
     .menuGroup = 4,
     .popupOf = "modPackages",
     .step = [](CBrowserDlg& w, bool) { w.modMerge()->OnCompareMods(); },
     .when = [](const CBrowserDlg& w) { return w.modMerge() && w.modMerge()->Offered(); }},
    {.name = "mergeMods",
     .text = "Merge the Mods' Copies",
     .toolTip = "Makes the document shown the merge of the installed mods' copies, with the conflicts for you "
                "to settle; Save writes it",
     .menu = Tools,
     .menuGroup = 4,
     .popupOf = "modPackages",
     .step = [](CBrowserDlg& w, bool) { w.modMerge()->OnMergeMods(); },
     .when = [](const CBrowserDlg& w) { return w.modMerge() && w.modMerge()->Offered(); }},
    {.name = "csv",
     .text = "CSV",
     .toolTip = "Export the shown tables to CSV or TSV files, or import one into the shown table",
     .toolBarGroup = 4,
     .popup = true},
    {.name = "modPackages",
     .text = "Mods",
     .toolTip = "Make a mod package of the loose files that differ, install one, or uninstall one",
     .toolBarGroup = 4,
     .popup = true},

    // The About entry: a system menu is not Qt's to extend, so it sits in
    // the window's context menu (and the Help menu) and on F1.
    {.name = "about",
     .text = kAboutEntryText,
     .keys = {Qt::Key_F1},
     .menu = Help,
     .menuGroup = 1,
     .step = [](CBrowserDlg& w, bool) { w.OnAbout(); }},
};

}  // namespace

CWindowActions::CWindowActions(QWidget* window, CBrowserDlg* browser)
    : QObject(window), m_window(window), m_browser(browser) {
    for (const WindowActionRow& row : kRows) Make(row);
    for (const Entry& popup : m_entries) {
        if (!popup.row->popup) continue;
        const std::string_view name = popup.row->name;
        for (QAction* action : Placed(
                 [name](const WindowActionRow& row) { return row.popupOf && row.popupOf == name ? row.menuGroup : 0; }))
            if (action) popup.action->menu()->addAction(action);
            else popup.action->menu()->addSeparator();
    }
    Update();
}

void CWindowActions::Make(const WindowActionRow& row) {
    auto* action = new QAction(tr(row.text), this);
    action->setObjectName(QString::fromLatin1(row.name));
    QList<QKeySequence> keys;
    for (const ActionKey& key : row.keys)
        if (key.IsSet()) keys << key.Sequence();
    action->setShortcuts(keys);
    if (row.icon) action->setIcon(row.icon());
    if (row.toolTip) action->setToolTip(tr(row.toolTip));
    action->setCheckable(row.checkable);
    m_entries.push_back({&row, action});
    if (row.popup) {
        auto* menu = new QMenu(tr(row.text), m_window);
        menu->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("Menu"));
        connect(menu, &QMenu::aboutToShow, this, &CWindowActions::Update);
        action->setMenu(menu);
        return;
    }
    if (row.step && row.checkable)
        connect(action, &QAction::toggled, this, [this, &row](bool on) { Trigger(row, on); });
    else connect(action, &QAction::triggered, this, [this, &row](bool on) { Trigger(row, on); });
    m_window->addAction(action);  // its keys work wherever the focus is in the window
}

void CWindowActions::Trigger(const WindowActionRow& row, bool checked) {
    if (row.step) {
        if (!m_browser) return;
        // A cell being typed in is part of the document the step sees.
        if (m_editor) m_editor->CommitEdit();
        row.step(*m_browser, checked);
    } else if (m_editor) {
        m_editor->Run(row.name);
    }
    Update();
}

void CWindowActions::SetShownEditor(CDocumentEditor* editor) {
    m_editor = editor;
    Update();
}

void CWindowActions::Update() {
    for (const Entry& entry : m_entries) {
        const WindowActionRow& row = *entry.row;
        QAction* action = entry.action;
        if (row.popup) continue;
        if (row.step) {
            action->setEnabled(m_browser && (!row.when || row.when(*m_browser)));
            continue;
        }
        const EditorAction* done = m_editor ? m_editor->Action(row.name) : nullptr;
        action->setEnabled(done && (!done->enabled || done->enabled()));
        action->setText(done && !done->text.isEmpty() ? done->text : tr(row.text));
        if (row.checkable) {
            const QSignalBlocker quiet(action);
            action->setChecked(done && done->checked && done->checked());
        }
    }
}

QAction* CWindowActions::Action(std::string_view name) const {
    for (const Entry& entry : m_entries)
        if (name == entry.row->name) return entry.action;
    return nullptr;
}

QList<QAction*> CWindowActions::Placed(const std::function<int(const WindowActionRow&)>& groupOf) const {
    QList<QAction*> actions;
    int lastGroup = 0;
    for (const Entry& entry : m_entries) {
        const int group = groupOf(*entry.row);
        if (group == 0) continue;
        if (lastGroup != 0 && group != lastGroup) actions << nullptr;
        actions << entry.action;
        lastGroup = group;
    }
    return actions;
}

QList<QAction*> CWindowActions::MenuActions(WindowMenu menu) const {
    return Placed([menu](const WindowActionRow& row) { return row.menu == menu ? row.menuGroup : 0; });
}

QList<QAction*> CWindowActions::ToolBarActions() const {
    return Placed([](const WindowActionRow& row) { return row.toolBarGroup; });
}

QString CWindowActions::MenuTitle(WindowMenu menu) {
    switch (menu) {
    case None: break;
    case File: return tr("&File");
    case Edit: return tr("&Edit");
    case View: return tr("&View");
    case Tools: return tr("&Tools");
    case Help: return tr("&Help");
    }
    return {};
}

std::vector<std::string> CWindowActions::EditorActionNames() {
    std::vector<std::string> names;
    for (const WindowActionRow& row : kRows)
        if (!row.step && !row.popup) names.emplace_back(row.name);
    return names;
}

}  // namespace velquor
