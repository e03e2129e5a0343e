#pragma once
// CWindowActions: every action of the main window, one row each in one table
// (window_actions.cpp) with its name, text, keys, icon, and its place in the
// menus and on the toolbar. A row either is a step of the window's own (open
// the game folder, refresh, search, About, the table document as text, CSV
// files) or names an action on the document shown, which the editor shown
// does: CDocumentEditor::Action of the same name says what it does there and
// whether it can now. The window tells the handler which editor is shown,
// and the handler asks again whenever that editor's state changes; no action
// is enabled by looking at widgets. The toolbar and the context menus show
// these actions, and a menu bar is built from MenuActions.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QWidget;

namespace velquor {

class CBrowserDlg;
class CDocumentEditor;
struct WindowActionRow;

enum class WindowMenu { None, File, Edit, View, Tools, Help };

class CWindowActions : public QObject {
    Q_OBJECT
public:
    // window: the widget whose keys the actions take (they are added to it).
    // browser: the main window whose steps the window's own rows run; without
    // one, only the actions on the document do anything.
    CWindowActions(QWidget* window, CBrowserDlg* browser);

    // The editor of the document shown, or none; the actions follow it.
    void SetShownEditor(CDocumentEditor* editor);
    // Asks the editor shown, and the window, again what each action can do now.
    void Update();

    // The action of a row by its name; null for a name no row has.
    QAction* Action(std::string_view name) const;
    // The actions of a menu, or of the toolbar, in order; null where a separator goes.
    QList<QAction*> MenuActions(WindowMenu menu) const;
    QList<QAction*> ToolBarActions() const;
    static QString MenuTitle(WindowMenu menu);

    // The names of the rows that the document editors do.
    static std::vector<std::string> EditorActionNames();

private:
    struct Entry {
        const WindowActionRow* row;
        QAction* action;
    };

    void Make(const WindowActionRow& row);
    void Trigger(const WindowActionRow& row, bool checked);
    // The actions of the rows in a group (0: none), a null between groups.
    QList<QAction*> Placed(const std::function<int(const WindowActionRow&)>& groupOf) const;

    QWidget* m_window;
    CBrowserDlg* m_browser;
    CDocumentEditor* m_editor = nullptr;
    std::vector<Entry> m_entries;
};

}  // namespace velquor
