// A file's problems as marks on the cells a grid shows: which cell each
// marks, the worst severity of a cell's problems, and the problems that mark
// no cell.

#include "core/checks/problem_marks.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

Problem At(Severity severity, std::size_t table, std::size_t row, std::size_t column, std::string message) {
    Problem problem;
    problem.severity = severity;
    problem.tableIndex = table;
    problem.rowIndex = row;
    problem.columnIndex = column;
    problem.message = std::move(message);
    return problem;
}

TEST(ProblemMarksTest, EachProblemMarksItsCellOrRowHeading) {
    constexpr std::size_t kNone = Problem::kNone;
    const std::vector<Problem> problems = {
        At(Severity::Info, 1, 4, 2, "note"),
        At(Severity::Error, 1, 4, 2, "error"),
        At(Severity::Warning, 1, 4, 2, "warning"),
        At(Severity::Warning, 1, 5, kNone, "short row"),   // a whole row: its heading
        At(Severity::Warning, 0, 0, 3, "column heading"),  // a column heading
        At(Severity::Error, 2, kNone, kNone, "table"),     // a whole table: no cell
        At(Severity::Info, kNone, kNone, kNone, "file"),   // a whole file: no cell
        At(Severity::Warning, 3, 0, kNone, "headings row"),
    };
    const CProblemMarks marks(problems);

    const CellMark* cell = marks.At(1, 4, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->severity, Severity::Error);  // the worst, whatever the order
    EXPECT_EQ(cell->messages, (std::vector<std::string>{"note", "error", "warning"}));
    ASSERT_NE(marks.At(1, 5, 0), nullptr);
    EXPECT_EQ(marks.At(1, 5, 0)->messages, std::vector<std::string>{"short row"});
    ASSERT_NE(marks.At(0, 0, 3), nullptr);

    // Nothing elsewhere: not beside a mark, not for a table, a file or the corner (0, 0).
    EXPECT_EQ(marks.At(1, 4, 1), nullptr);
    EXPECT_EQ(marks.At(0, 4, 2), nullptr);
    EXPECT_EQ(marks.At(2, 0, 0), nullptr);
    EXPECT_EQ(marks.At(3, 0, 0), nullptr);
    EXPECT_TRUE(CProblemMarks().Empty());
}

}  // namespace
}  // namespace velquor
