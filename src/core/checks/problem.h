#pragma once
// A problem the checks found: what it is (a stable code and a severity),
// where it is (the file's tree path, the line, and where it applies the
// table, row and column, by heading and by place) and what to tell the modder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velquor {

enum class Severity { Error, Warning, Info };

// "error", "warning" or "info".
const char* SeverityName(Severity severity);

struct Problem {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    Severity severity = Severity::Warning;
    const char* code = "";  // the check's code, e.g. "missing-table-end"
    std::string treePath;   // the copy the game reads
    std::size_t line = 0;   // 1-based, as a text editor counts lines; 0 for the whole file
    std::u16string table;   // the table's name
    std::u16string row;     // the row heading
    std::u16string column;  // the column heading
    std::string message;    // UTF-8
    // The archive's original has the same problem: the game as shipped has it.
    bool inherited = false;

    // Which of the tables, and which of the rows, of that name it is (from
    // 0): two problems are the same when code, table, row heading and column
    // heading agree, each the n-th of its name.
    std::size_t tableOccurrence = 0;
    std::size_t rowOccurrence = 0;
    // Where a grid shows it: the table in file order, the row (0: the column
    // headings) and the column (0: the row headings); kNone where the problem
    // is not about one.
    std::size_t tableIndex = kNone;
    std::size_t rowIndex = kNone;
    std::size_t columnIndex = kNone;
    // Where the file stands in the data folder's walk, to put problems into tree order.
    std::uint64_t place = 0;
};

// The place of the walk's item at index item, and of what stands before it
// (an archive that cannot be opened).
inline std::uint64_t PlaceOfItem(std::size_t item) { return 2 * std::uint64_t(item) + 1; }
inline std::uint64_t PlaceBeforeItem(std::size_t item) { return 2 * std::uint64_t(item); }

// Code, table, row heading and column heading, each the n-th of its name,
// made into one string that two problems share exactly when they are the same.
std::string ProblemKey(const Problem& problem);

// Tree order, then by line; problems equal in both keep their order.
bool ComesBefore(const Problem& a, const Problem& b);

}  // namespace velquor
