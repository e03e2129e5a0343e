#pragma once
// What every kind of document editor offers the main window: open a file,
// show and hide its widgets, tell whether it holds unsaved edits, save, the
// clipboard commands, undo and redo, find, and the comparison with the
// original a loose copy overrides. The window holds the editor that is shown
// and routes its commands to it.

#include <QString>

#include <functional>
#include <string>
#include <string_view>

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

class CDocumentEditor {
public:
    virtual ~CDocumentEditor() = default;

    // Takes the file into the editor's (hidden) widgets. False when the
    // editor cannot show it; it then holds nothing.
    virtual bool Open(DocumentFile file) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;

    // Ends an edit in progress, keeping it; then true when the document holds
    // edits that are not saved.
    virtual bool HasUnsavedEdits() = 0;
    // The document counts as saved from here on, its edits left unsaved.
    virtual void DiscardEdits() = 0;
    // Writes the document through the window's saving; true when it was written.
    virtual bool Save() = 0;

    virtual void Cut() {}
    virtual void Copy() {}
    virtual void Paste() {}

    // One step of the user's edits back, or forward again.
    virtual void Undo() {}
    virtual void Redo() {}

    // Find opens the find bar below the document with its field ready;
    // FindNext and FindPrevious go to the next or the previous hit of its text.
    virtual void Find() {}
    virtual void FindNext() {}
    virtual void FindPrevious() {}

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

    // Called whenever the document's edits may have changed: made, undone,
    // saved or discarded (the window's title shows whether any are unsaved).
    void SetEditsChangedHandler(std::function<void()> handler) { m_editsChanged = std::move(handler); }

protected:
    void NotifyEditsChanged() const {
        if (m_editsChanged) m_editsChanged();
    }

private:
    std::function<void()> m_editsChanged;
};

}  // namespace velquor
