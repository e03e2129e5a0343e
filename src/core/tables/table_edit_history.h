#pragma once
// The undo history of a table document: one list of steps for each table, so
// each table keeps its own while the user goes from one to another. A step is
// one user action (a typed cell, a paste, a revert, an import), however many
// cells it changes. The history also knows which of its positions was saved
// last, so undoing every edit since a save leaves nothing unsaved.

#include "core/tables/cell_change.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

class CTableDocument;

class CTableEditHistory {
public:
    // A history for the tables of a document just read, which counts as saved.
    void Reset(std::size_t tables);

    // Sets the cells as one step, in the order given. False, with nothing
    // changed, when a cell lies outside the table or at (0, 0). Cells that
    // already hold their text are left out; a step that changes nothing is not
    // kept. changed (when given) receives the cells that changed, with their
    // new text.
    bool Apply(CTableDocument& document, std::size_t table, const std::vector<CellChange>& changes,
               std::vector<CellChange>* changed = nullptr);

    bool CanUndo(std::size_t table) const;
    bool CanRedo(std::size_t table) const;
    // Takes back the table's last step (or makes the one taken back again);
    // the cells that changed, with their new text, or none when there was no step.
    std::vector<CellChange> Undo(CTableDocument& document, std::size_t table);
    std::vector<CellChange> Redo(CTableDocument& document, std::size_t table);

    // Every table as it stands now counts as saved.
    void MarkSaved();
    // True when some table stands at another step than when it was last saved.
    bool HasUnsavedEdits() const;

private:
    struct Cell {
        std::size_t row;
        std::size_t column;
        std::u16string before;
        std::u16string after;
    };
    struct Stack {
        std::vector<std::vector<Cell>> steps;
        std::size_t done = 0;                  // steps[0, done) are in effect
        std::optional<std::size_t> saved = 0;  // done at the last save; none once that step is gone
    };

    Stack* StackOf(std::size_t table);
    const Stack* StackOf(std::size_t table) const;

    std::vector<Stack> m_stacks;
};

}  // namespace velquor
