/*
 * Keeps one undo stack per table, each step recording every changed cell's text before and after,
 * and applies steps to the document through SetCell. Apply checks every change first, records only
 * cells whose text differs and drops any steps taken back beyond the current position. Undo and
 * Redo move that position and replay the before or after texts. Each stack's saved position is
 * compared with its current one to report unsaved edits, and Reset must give the table count
 * before any stack exists.
 */
#include "core/tables/table_edit_history.h"

#include "core/tables/table_document.h"

namespace velquor {

// Each new stack starts with no steps and saved at 0, so a fresh history counts as saved.
void CTableEditHistory::Reset(std::size_t tables) {
    m_stacks.clear();
    m_stacks.resize(tables);
}

CTableEditHistory::Stack* CTableEditHistory::StackOf(std::size_t table) {
    return table < m_stacks.size() ? &m_stacks[table] : nullptr;
}

const CTableEditHistory::Stack* CTableEditHistory::StackOf(std::size_t table) const {
    return table < m_stacks.size() ? &m_stacks[table] : nullptr;
}

bool CTableEditHistory::Apply(CTableDocument& document, std::size_t table, const std::vector<CellChange>& changes,
                              std::vector<CellChange>* changed) {
    if (changed) changed->clear();
    Stack* stack = StackOf(table);
    if (!stack || table >= document.TableCount()) return false;
    const std::size_t rows = document.RowCount(table), columns = document.ColumnCount(table);
    // Every change is checked before any is applied, so one bad cell leaves the document and the
    // history untouched.
    for (const CellChange& change : changes)
        if (change.row >= rows || change.column >= columns || (change.row == 0 && change.column == 0)) return false;

    std::vector<Cell> step;
    for (const CellChange& change : changes) {
        // A cell listed twice reads the text the earlier change left, so the step records a chain
        // that Undo unwinds in reverse.
        std::u16string before = document.Cell(table, change.row, change.column);
        if (before == change.text) continue;
        document.SetCell(table, change.row, change.column, change.text);
        step.push_back({change.row, change.column, std::move(before), change.text});
        if (changed) changed->push_back(change);
    }
    // A step that changes nothing leaves the redo steps in place.
    if (step.empty()) return true;
    // A new step drops the steps taken back; if the saved position was among them it can never be
    // reached again, so it becomes none. Example: saved at 2, undo to 1, apply: steps shrink to 1,
    // saved is cleared, done becomes 2.
    stack->steps.resize(stack->done);
    if (stack->saved && *stack->saved > stack->done) stack->saved.reset();
    stack->steps.push_back(std::move(step));
    ++stack->done;
    return true;
}

bool CTableEditHistory::CanUndo(std::size_t table) const {
    const Stack* stack = StackOf(table);
    return stack && stack->done > 0;
}

bool CTableEditHistory::CanRedo(std::size_t table) const {
    const Stack* stack = StackOf(table);
    return stack && stack->done < stack->steps.size();
}

std::vector<CellChange> CTableEditHistory::Undo(CTableDocument& document, std::size_t table) {
    std::vector<CellChange> changed;
    if (!CanUndo(table)) return changed;
    Stack& stack = m_stacks[table];
    const std::vector<Cell>& step = stack.steps[--stack.done];
    // Backwards, so a cell set twice in one step ends as it was before the step.
    for (auto cell = step.rbegin(); cell != step.rend(); ++cell) {
        document.SetCell(table, cell->row, cell->column, cell->before);
        changed.push_back({cell->row, cell->column, cell->before});
    }
    return changed;
}

std::vector<CellChange> CTableEditHistory::Redo(CTableDocument& document, std::size_t table) {
    std::vector<CellChange> changed;
    if (!CanRedo(table)) return changed;
    Stack& stack = m_stacks[table];
    for (const Cell& cell : stack.steps[stack.done++]) {
        document.SetCell(table, cell.row, cell.column, cell.after);
        changed.push_back({cell.row, cell.column, cell.after});
    }
    return changed;
}

void CTableEditHistory::MarkSaved() {
    for (Stack& stack : m_stacks) stack.saved = stack.done;
}

bool CTableEditHistory::HasUnsavedEdits() const {
    // A cleared saved position never equals done, so such a table stays unsaved until the next
    // MarkSaved.
    for (const Stack& stack : m_stacks)
        if (stack.saved != stack.done) return true;
    return false;
}

}  // namespace velquor
