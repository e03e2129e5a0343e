#pragma once
// The checks of a data folder, one row each in one table (AllChecks): a
// stable code, the severity, when it runs, what it finds, and the function
// that runs it, in a file of its own. A new check is that file (and its line
// in CMakeLists.txt), its declaration and row in check_list.cpp, and its test.

#include "core/checks/problem.h"
#include "core/checks/reference_index.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace velquor {

class CCheckedDocument;
struct CheckedRow;
struct CheckedTable;
struct DataFolderItem;
struct DataFolderWalk;

enum class CheckStage {
    Folder,      // once, over the data folder's walk
    File,        // each loose copy, against its archive original's bytes
    Document,    // each table document the game reads (and, for what is inherited, its original)
    Pair,        // each changed loose copy against its archive original
    References,  // once every original is read: the references of each document the game reads
};

// What a check is given; which parts are there depends on its stage.
struct CheckInput {
    // Folder: the walk, and the data folder it began at.
    const DataFolderWalk* walk = nullptr;
    const std::string* dataFolder = nullptr;
    // File: the loose copy's item, its original's, and whether it holds the original's bytes.
    std::size_t item = 0;
    std::size_t original = 0;
    bool sameBytes = false;
    // Document, Pair, References: the copy the game reads; its original
    // (Document: only when the copy is checked, not the original itself).
    const CCheckedDocument* document = nullptr;
    const CCheckedDocument* originalDocument = nullptr;
    // References: what the originals tell, and which of them this document's is.
    const CReferenceIndex* references = nullptr;
    CReferenceIndex::DocumentId originalId = 0;
};

struct CheckDefinition;

// Where a check puts its problems, with its code and severity.
class CProblemOutput {
public:
    CProblemOutput(const CheckDefinition& check, std::vector<Problem>& problems)
        : m_check(check), m_problems(problems) {}

    // A problem with the whole file (line 0), or at a line.
    Problem& Add(std::string message, std::size_t line = 0);
    // A problem at a table's row (Problem::kNone: the table itself, at its
    // TableStart) and column (Problem::kNone: the whole row), at the row's line.
    Problem& AddAt(const CheckedTable& table, std::size_t row, std::size_t column, std::string message);

private:
    const CheckDefinition& m_check;
    std::vector<Problem>& m_problems;
};

using CheckFunction = void (*)(const CheckInput& input, CProblemOutput& out);

struct CheckDefinition {
    const char* code;
    Severity severity;  // the check may lower or raise it for one problem
    CheckStage stage;
    const char* finds;  // one line on what it finds
    CheckFunction run;
};

std::span<const CheckDefinition> AllChecks();

// Runs every check of a stage.
void RunChecks(CheckStage stage, const CheckInput& input, std::vector<Problem>& problems);

// Text for messages: UTF-8 of a cell, quoted.
std::string Quoted(std::u16string_view text);
// A tree path below the data folder, UTF-8 (the whole path when it is not below it).
std::string ShownPath(const std::string& treePath, const std::string& dataFolder);

}  // namespace velquor
