/*
 * Names severities, builds the key that tells whether two problems are the same one, and orders
 * problems by the walk's place, then by line, so ComesBefore suits a stable sort.
 */
#include "core/checks/problem.h"

#include "core/text/text_codec.h"

namespace velquor {

const char* SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Info: return "info";
    }
    // Reached only by a value outside the three enumerators.
    return "";
}

std::string ProblemKey(const Problem& problem) {
    // Fields joined by a character no name holds as text: UTF-8 never has 0xFF.
    const char separator = '\xFF';
    return std::string(problem.code) + separator + Utf16ToUtf8(problem.table) + separator +
           std::to_string(problem.tableOccurrence) + separator + Utf16ToUtf8(problem.row) + separator +
           std::to_string(problem.rowOccurrence) + separator + Utf16ToUtf8(problem.column);
}

bool ComesBefore(const Problem& a, const Problem& b) {
    if (a.place != b.place) return a.place < b.place;
    return a.line < b.line;
}

}  // namespace velquor
