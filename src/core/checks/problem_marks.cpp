#include "core/checks/problem_marks.h"

namespace velquor {

CProblemMarks::CProblemMarks(std::span<const Problem> problems) {
    for (const Problem& problem : problems) Add(problem);
}

void CProblemMarks::Add(const Problem& problem) {
    if (problem.tableIndex == Problem::kNone || problem.rowIndex == Problem::kNone) return;
    const std::size_t column = problem.columnIndex == Problem::kNone ? 0 : problem.columnIndex;
    // (0, 0) is no cell: a problem there is one with the column headings' row as a whole.
    if (problem.rowIndex == 0 && column == 0) return;
    const auto [at, added] = m_marks.try_emplace({problem.tableIndex, problem.rowIndex, column});
    CellMark& mark = at->second;
    // Severities are ordered from the worst.
    if (added || problem.severity < mark.severity) mark.severity = problem.severity;
    mark.messages.push_back(problem.message);
}

const CellMark* CProblemMarks::At(std::size_t table, std::size_t row, std::size_t column) const {
    const auto at = m_marks.find({table, row, column});
    return at == m_marks.end() ? nullptr : &at->second;
}

}  // namespace velquor
