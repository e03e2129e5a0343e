/*
 * Holds the one table of checks and runs it: RunChecks goes through kChecks in table order and,
 * for each row whose stage matches, wraps the shared problem vector in a CProblemOutput that
 * stamps every problem with that row's code and severity before calling the row's function.
 * Problems of one stage therefore land in the vector check by check, in table order. AddAt fills
 * in where in a table a problem lies, and Quoted and ShownPath turn cells and tree paths into
 * UTF-8 message text.
 */
#include "core/checks/check_list.h"

#include "core/checks/checked_document.h"
#include "core/platform/code_page.h"
#include "core/text/text_codec.h"

namespace velquor {

// Each in a file of its own, named after its code.
void CheckUnreadableArchive(const CheckInput&, CProblemOutput&);
void CheckCaseTwins(const CheckInput&, CProblemOutput&);
void CheckOverridesNothing(const CheckInput&, CProblemOutput&);
void CheckSameAsOriginal(const CheckInput&, CProblemOutput&);
void CheckUnreadableFile(const CheckInput&, CProblemOutput&);
void CheckNoTables(const CheckInput&, CProblemOutput&);
void CheckMissingTableEnd(const CheckInput&, CProblemOutput&);
void CheckShortRow(const CheckInput&, CProblemOutput&);
void CheckEmptyRowHeading(const CheckInput&, CProblemOutput&);
void CheckDuplicateRowHeading(const CheckInput&, CProblemOutput&);
void CheckEmptyColumnHeading(const CheckInput&, CProblemOutput&);
void CheckDuplicateColumnHeading(const CheckInput&, CProblemOutput&);
void CheckDuplicateKey(const CheckInput&, CProblemOutput&);
void CheckNotANumber(const CheckInput&, CProblemOutput&);
void CheckBrokenReference(const CheckInput&, CProblemOutput&);

namespace {

using S = Severity;
using C = CheckStage;

// The order of the rows is the order in which RunChecks calls the checks of a stage, and so the
// order of their problems in the vector.
const CheckDefinition kChecks[] = {
    {"unreadable-archive", S::Error, C::Folder, "an archive that cannot be opened", CheckUnreadableArchive},
    {"case-twins", S::Warning, C::Folder,
     "loose files whose paths differ only in letter case: the game sees one of them", CheckCaseTwins},
    {"overrides-nothing", S::Info, C::Folder,
     "a loose file that overrides no archive entry (a warning when the archive holds the file elsewhere)",
     CheckOverridesNothing},
    {"same-as-original", S::Info, C::File, "a loose copy that holds its original's bytes: it can go",
     CheckSameAsOriginal},
    {"unreadable-file", S::Error, C::Document, "a document that cannot be read", CheckUnreadableFile},
    {"no-tables", S::Error, C::Document, "a document that holds TableStart, but no table the game can read",
     CheckNoTables},
    {"missing-table-end", S::Error, C::Document,
     "a TableStart that arrives while a table is open (or a table the file ends in): the two become one",
     CheckMissingTableEnd},
    {"short-row", S::Warning, C::Document, "a row with fewer cells than the table has column headings", CheckShortRow},
    {"empty-row-heading", S::Warning, C::Document, "a row without a row heading", CheckEmptyRowHeading},
    {"duplicate-row-heading", S::Warning, C::Document, "a row heading used by an earlier row of the table",
     CheckDuplicateRowHeading},
    {"empty-column-heading", S::Warning, C::Document, "a column that holds values but has no heading",
     CheckEmptyColumnHeading},
    {"duplicate-column-heading", S::Warning, C::Document, "a column heading used by an earlier column",
     CheckDuplicateColumnHeading},
    {"duplicate-key", S::Warning, C::Pair,
     "a duplicate in a column of names or ids whose values are all unique in the original", CheckDuplicateKey},
    {"not-a-number", S::Warning, C::Pair, "something else in a column that holds only numbers in the original",
     CheckNotANumber},
    {"broken-reference", S::Warning, C::References,
     "a value of a column that refers to another table's rows, which is no row heading there", CheckBrokenReference},
};

}  // namespace

// A span over the static array, so it stays valid for the whole run.
std::span<const CheckDefinition> AllChecks() { return kChecks; }

void RunChecks(CheckStage stage, const CheckInput& input, std::vector<Problem>& problems) {
    for (const CheckDefinition& check : kChecks) {
        if (check.stage != stage) continue;
        // A new output for each check, so each problem carries that check's code and severity; a
        // check may still change the severity on the Problem it gets back, as overrides-nothing
        // does.
        CProblemOutput out(check, problems);
        check.run(input, out);
    }
}

Problem& CProblemOutput::Add(std::string message, std::size_t line) {
    // The reference points into the vector, so it holds only until the next problem is added.
    Problem& problem = m_problems.emplace_back();
    problem.severity = m_check.severity;
    problem.code = m_check.code;
    problem.line = line;
    problem.message = std::move(message);
    return problem;
}

Problem& CProblemOutput::AddAt(const CheckedTable& table, std::size_t row, std::size_t column, std::string message) {
    // Row Problem::kNone, or any row past the table's rows, falls back to the table's own
    // TableStart line and sets no row. Row 0, the heading row, gets a rowIndex but no row heading,
    // since only rows above 0 have one.
    const bool atRow = row < table.rows.size();
    Problem& problem = Add(std::move(message), atRow ? table.rows[row].line : table.line);
    problem.table = table.name;
    problem.tableOccurrence = table.occurrence;
    problem.tableIndex = table.index;
    if (atRow) {
        problem.rowIndex = row;
        if (row > 0) {
            problem.row = table.rows[row].Cell(0);
            problem.rowOccurrence = table.rows[row].headingOccurrence;
        }
    }
    // With Problem::kNone the column fields stay unset and the problem covers the whole row.
    if (column != Problem::kNone) {
        problem.columnIndex = column;
        problem.column = table.ColumnHeading(column);
    }
    return problem;
}

std::string Quoted(std::u16string_view text) { return "\"" + Utf16ToUtf8(text) + "\""; }

std::string ShownPath(const std::string& treePath, const std::string& dataFolder) {
    // The path must start with the data folder followed by a backslash and something after it,
    // compared with letter case. With the folder C:\Game\Data, C:\Game\Data\tables\a.txt is shown
    // as tables\a.txt, while C:\Game\DataX\a.txt fails the backslash test and is shown whole.
    const bool below = treePath.size() > dataFolder.size() + 1 &&
                       treePath.compare(0, dataFolder.size(), dataFolder) == 0 && treePath[dataFolder.size()] == '\\';
    return CodePageToUtf8(below ? treePath.substr(dataFolder.size() + 1) : treePath);
}

}  // namespace velquor
