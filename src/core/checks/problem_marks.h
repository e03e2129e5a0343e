#pragma once
// The problems of one file as marks on the cells a grid shows: for each cell
// of a table (in the table's own numbering, headings included) the worst
// severity among its problems and what each says. A problem with a whole row
// marks the row's heading; one with a whole table or file marks no cell.

#include "core/checks/problem.h"

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace velquor {

struct CellMark {
    Severity severity = Severity::Info;  // the worst of the cell's problems
    std::vector<std::string> messages;   // UTF-8, in the order the problems came
};

class CProblemMarks {
public:
    CProblemMarks() = default;
    explicit CProblemMarks(std::span<const Problem> problems);

    void Add(const Problem& problem);
    // The mark of a cell; null when it has none.
    const CellMark* At(std::size_t table, std::size_t row, std::size_t column) const;
    bool Empty() const { return m_marks.empty(); }

private:
    std::map<std::tuple<std::size_t, std::size_t, std::size_t>, CellMark> m_marks;
};

}  // namespace velquor
