/*
 * Keeps an editor's actions as name and action pairs in the order offered, found by a linear
 * search on the name, and reaches the window's own actions through the lookup the window sets.
 */
#include "ui/editing/document_editor.h"

#include <algorithm>

namespace velquor {

const EditorAction* CDocumentEditor::Action(std::string_view name) const {
    const auto found = std::find_if(m_actions.begin(), m_actions.end(), [&](const auto& a) { return a.first == name; });
    return found == m_actions.end() ? nullptr : &found->second;
}

bool CDocumentEditor::Run(std::string_view name) {
    const EditorAction* action = Action(name);
    // An action without an enabled check counts as always possible; an unknown name or a false
    // check returns false without running anything.
    if (!action || (action->enabled && !action->enabled())) return false;
    action->run();
    return true;
}

std::vector<std::string> CDocumentEditor::ActionNames() const {
    std::vector<std::string> names;
    for (const auto& action : m_actions) names.push_back(action.first);
    return names;
}

void CDocumentEditor::Offer(std::string name, EditorAction action) {
    // Offering a name twice keeps both entries, and Action finds the first.
    m_actions.emplace_back(std::move(name), std::move(action));
}

QAction* CDocumentEditor::WindowAction(std::string_view name) const {
    return m_windowActions ? m_windowActions(name) : nullptr;
}

}  // namespace velquor
