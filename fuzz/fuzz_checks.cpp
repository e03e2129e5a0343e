// Fuzz target: the checks over any table document. The input is the
// archive's original; the copy is made from it by a few line edits the
// input's last bytes choose, as a mod's copy is. Every check of a document,
// of the copy against the original and of references runs over them; each
// problem must point inside the copy (its line, table, row and column), and
// the summary of the original read as 8-bit bytes must agree with the one
// read through the checks' own view of the text.

#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"
#include "core/checks/reference_index.h"
#include "core/text/text_codec.h"
#include "core/text/text_lines.h"
#include "fuzz_input.h"
#include "line_edits.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

void CheckPlaces(const velquor::CCheckedDocument& document, const std::vector<velquor::Problem>& problems) {
    using velquor::Problem;
    const std::size_t lines = velquor::CLineNumbers(document.Text()).Count();
    for (const Problem& problem : problems) {
        if (problem.line > lines) __builtin_trap();
        if (problem.tableIndex == Problem::kNone) continue;
        if (problem.tableIndex >= document.Tables().size()) __builtin_trap();
        const velquor::CheckedTable& table = document.Tables()[problem.tableIndex];
        if (problem.table != table.name || problem.tableOccurrence != table.occurrence) __builtin_trap();
        if (problem.rowIndex != Problem::kNone && problem.rowIndex >= table.rows.size()) __builtin_trap();
        if (problem.columnIndex != Problem::kNone && problem.columnIndex >= table.columnOccurrence.size() &&
            problem.columnIndex >= table.columns)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velquor;
    if (size > fuzz::kMaxInputBytes / 4) return -1;
    const std::string original(reinterpret_cast<const char*>(data), size);
    fuzz::CTailParameters parameters(data, size);
    const std::string copy = fuzz::EditedLines(original, parameters);
    const std::unique_ptr<CCheckedDocument> shipped = CCheckedDocument::Read(original);
    const std::unique_ptr<CCheckedDocument> document = CCheckedDocument::Read(copy);

    std::vector<Problem> problems;
    CheckInput input;
    input.document = document.get();
    input.originalDocument = shipped.get();
    RunChecks(CheckStage::Document, input, problems);
    RunChecks(CheckStage::Pair, input, problems);
    CheckInput originalInput;
    originalInput.document = shipped.get();
    std::vector<Problem> originalProblems;
    RunChecks(CheckStage::Document, originalInput, originalProblems);
    CheckPlaces(*shipped, originalProblems);

    // The original as the checks see it, the copy as 8-bit bytes (both read
    // as originals), and the copy the game reads in place of the first.
    CReferenceIndex references;
    references.AddOriginal(0, shipped->Text());
    references.AddOriginal(1, std::string_view(copy));
    references.InferReferences();
    references.SetReadCopy(0, *document);
    input.references = &references;
    input.originalId = 0;
    RunChecks(CheckStage::References, input, problems);
    references.ReferencesBrokenByCopies();
    CheckPlaces(*document, problems);
    for (const Problem& problem : problems) ProblemKey(problem);

    // Read as bytes, an 8-bit original gives the same tables and row headings.
    if (!HasUtf16Mark(original)) {
        CReferenceIndex bytes, units;
        bytes.AddOriginal(0, std::string_view(original));
        units.AddOriginal(0, shipped->Text());
        if (bytes.TableCount() != units.TableCount()) __builtin_trap();
        for (std::uint32_t t = 0; t < bytes.TableCount(); ++t)
            if (bytes.TableAt(t).name != units.TableAt(t).name ||
                bytes.TableAt(t).rowHeadings != units.TableAt(t).rowHeadings)
                __builtin_trap();
    }
    return 0;
}
