// broken-reference: a value of a column that refers to another table's rows
// (as the originals show: see CReferenceIndex) that is no row heading of that
// table in the copy the game reads. A row a mod adds to the target is a valid
// target; a target table the game no longer reads at all is told once for
// the column rather than once for each of its values.

#include "core/checks/cell_values.h"
#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"

#include <algorithm>

namespace velquor {
namespace {

std::string TargetNames(const CReferenceIndex& references, const std::vector<std::uint32_t>& targets) {
    std::string names;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i > 0) names += i + 1 == targets.size() ? " or " : ", ";
        names += Quoted(references.TableAt(targets[i]).name);
    }
    return (targets.size() > 1 ? "tables " : "table ") + names;
}

}  // namespace

void CheckBrokenReference(const CheckInput& input, CProblemOutput& out) {
    const CReferenceIndex& references = *input.references;
    for (const CheckedTable& table : input.document->Tables()) {
        for (std::size_t c = 1; c < table.columnOccurrence.size(); ++c) {
            const CReferenceIndex::Column* reference = references.FindReference(
                input.originalId, table.name, table.occurrence, table.ColumnHeading(c), table.columnOccurrence[c]);
            if (!reference) continue;
            const std::vector<std::uint32_t>& targets = reference->targets;
            if (std::none_of(targets.begin(), targets.end(),
                             [&](std::uint32_t t) { return references.IsTableRead(t); })) {
                out.AddAt(table, 0, c,
                          "this column names rows of " + TargetNames(references, targets) +
                              ", which the game no longer reads");
                continue;
            }
            for (std::size_t r = 1; r < table.rows.size(); ++r) {
                const std::u16string_view value = table.rows[r].Cell(c);
                if (value.empty()) continue;
                const std::uint64_t hash = CellHash<char16_t>(value);
                if (std::any_of(targets.begin(), targets.end(),
                                [&](std::uint32_t t) { return references.IsRowHeadingRead(t, hash); }))
                    continue;
                out.AddAt(table, r, c,
                          Quoted(value) + " is no row heading of " + TargetNames(references, targets) +
                              ", whose rows this column names");
            }
        }
    }
}

}  // namespace velquor
