#pragma once
// The merged copy of a document made from a three-way comparison: the
// original with every side's changes that no other side contradicts, and each
// conflict settled by the later side, or by the side preferred, or by a value
// a person gave.
//
// Tables, rows and lines are laid out as the comparison lays them out; the
// columns of a table are the original's in its order, then those the sides
// add, in side order. Each row, line or table takes the bytes all sides
// share; else those of a side that changed it and reads as the merged cells;
// else the original's. A row whose cells come from several sides is written
// in the writer's form. Copies that are all the same merge into that copy,
// byte for byte.

#include "core/gamedata/three_way_comparison.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velquor {

struct MergeChoices {
    std::optional<std::size_t> preferredSide;  // from 0; none: the later side settles
    // Values given to cells in conflict, by table, row and column of the comparison.
    std::map<std::tuple<std::size_t, std::size_t, std::size_t>, std::u16string> cellValues;
};

struct SettledConflict {
    ComparisonConflict conflict;
    std::size_t side = kNoPart;  // the side whose change was taken; kNoPart for a value given (or an order conflict)
    bool kept = true;            // tables, columns and rows: kept rather than removed
    std::u16string value;        // cells: the value taken
};

struct DocumentMerge {
    std::string bytes;
    // Why no document was made (it would grow far past its copies); empty when one was.
    std::string failure;
    // The conflicts in the order the comparison reports them, but for those
    // in a table, row or column the merge leaves out.
    std::vector<SettledConflict> settled;
};

DocumentMerge MergeCopies(const CThreeWayComparison& comparison, const MergeChoices& choices = {});

}  // namespace velquor
