#pragma once
// What every kind of document editor offers the main window: open a file,
// show and hide its widgets, the file shown, tell whether it holds unsaved
// edits, save, the table shown, and the comparison with the original a loose
// copy overrides; and, by name, what it does for the window's actions on the
// document (the clipboard commands, undo and redo, find, the reverts...) and
// when it can. The window holds the editor that is shown, and its action
// handler asks that editor.

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QAction;

namespace velquor {

// A file opened for editing.
struct DocumentFile {
    std::string treePath;   // the tree item's path, archive component included
    std::string localPath;  // where the bytes were read (a loose file or the extracted copy)
    std::string bytes;      // the file as read
};

// One save of a document.
struct SaveRequest {
    std::string treePath;        // the document's tree path
    std::string_view bytes;      // what is to be written
    std::string_view shownFrom;  // what the document was read from (or last saved as)
    bool edited = false;         // the document holds edits not yet saved
};

// Where editors' saves go, given by the window.
struct DocumentSaving {
    // Writes a saved document's bytes where the game reads the tree path's
    // file, with whatever questions and messages that takes; true when written.
    std::function<bool(const SaveRequest& request)> write;
    // Tells the user that the tree path's document was not saved, and why.
    std::function<void(const std::string& treePath, const QString& reason)> refuse;
};

// What an editor does for one of the window's actions on the document (the
// window's action handler names them, and asks the shown editor).
struct EditorAction {
    std::function<void()> run;
    // Whether it can be done now; always when not given.
    std::function<bool()> enabled = {};
    // For an action that is on or off: whether it is on now (run switches it).
    std::function<bool()> checked = {};
    // What the action does in this editor, where the window's name for it says less.
    QString text = {};
};

class CDocumentEditor {
public:
    virtual ~CDocumentEditor() = default;

    // Takes the file into the editor's (hidden) widgets. False when the
    // editor cannot show it; it then holds nothing.
    virtual bool Open(DocumentFile file) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The file opened last: its bytes as read, or as last saved.
    virtual const DocumentFile& file() const = 0;

    // Ends an edit in progress (a cell being typed in), keeping it.
    virtual void CommitEdit() {}
    // True when the document holds edits that are not saved. An edit still in
    // progress is not counted: CommitEdit first where it should be.
    virtual bool HasUnsavedEdits() const = 0;
    // The document counts as saved from here on, its edits left unsaved.
    virtual void DiscardEdits() = 0;
    // Writes the document through the window's saving; true when it was written.
    virtual bool Save() = 0;

    // The table shown (its index in file order) when the document is one of
    // tables; none for other documents, and for a table only the original has.
    virtual std::optional<std::size_t> ShownTable() const { return std::nullopt; }

    // Compares the document shown with its original (the file as the archive
    // holds it, given as read): differences are marked and can be reverted.
    // False, with no comparison shown, when the original is not a document of
    // the same kind. Opening another file ends the comparison.
    virtual bool SetOriginal(std::string originalBytes) {
        (void)originalBytes;
        return false;
    }
    virtual void ClearOriginal() {}
    virtual bool IsComparing() const { return false; }

    // ---- The window's actions on the document
    // What the editor does for the window's action of this name; null when it
    // has no part in it.
    const EditorAction* Action(std::string_view name) const;
    // Does the action when the editor offers it and it can be done now.
    bool Run(std::string_view name);
    // The names of every action the editor offers.
    std::vector<std::string> ActionNames() const;
    // The window's own action of a name (for the editor's context menus):
    // found through the window; null in an editor without one.
    void SetWindowActions(std::function<QAction*(std::string_view name)> find) { m_windowActions = std::move(find); }

    // Called whenever the document's edits, or what the actions can do, may
    // have changed: edits made, undone, saved or discarded, another table
    // shown, the comparison begun or ended.
    void SetStateChangedHandler(std::function<void()> handler) { m_stateChanged = std::move(handler); }

protected:
    void Offer(std::string name, EditorAction action);
    QAction* WindowAction(std::string_view name) const;
    void NotifyStateChanged() const {
        if (m_stateChanged) m_stateChanged();
    }

private:
    std::vector<std::pair<std::string, EditorAction>> m_actions;
    std::function<QAction*(std::string_view)> m_windowActions;
    std::function<void()> m_stateChanged;
};

}  // namespace velquor
