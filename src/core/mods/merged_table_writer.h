#pragma once
// Writes one table of a merge: the table as a whole where the sides that have
// it agree (or one alone changed it), else line by line: its "TableStart"
// line, the column headings, each row kept, and its "TableEnd" line, each
// taking the bytes of a copy that reads as the merged cells there, or else
// written in the writer's form.

#include "core/gamedata/comparison_engine.h"
#include "core/mods/merge_settlement.h"
#include "core/tables/table_scan.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velquor {

template <class Ch>
class CMergedTableWriter {
public:
    using View = std::basic_string_view<Ch>;
    using String = std::basic_string<Ch>;

    // limit: the most units the merged text may hold.
    CMergedTableWriter(const CComparisonOf<Ch>& comparison, const CMergeSettlement<Ch>& settlement,
                       TableLineEnd lineEnd, std::size_t limit)
        : m_comparison(comparison), m_copies(comparison.Copies()), m_settlement(settlement), m_lineEnd(lineEnd),
          m_limit(limit) {}

    // False when the text grew past the limit (a table far wider than its
    // rows, written in the writer's form row after row).
    bool Write(std::size_t table, String& out);

private:
    // A piece of text from one copy (0: the original, then the sides).
    struct Candidate {
        std::size_t copy = 0;
        View text;
    };
    // The texts worth trying for a part, in order: the one all sides that
    // have it share; each side's that differs from the original's; the
    // original's. text(copy) gives none where that copy has no such part.
    template <class TextOf>
    std::vector<Candidate> Candidates(TextOf&& text) const;
    // The one text to take where any will do: the shared one, else the one
    // changed text, else the settling side's, else the original's.
    template <class TextOf>
    std::optional<Candidate> PickOne(TextOf&& text) const;

    std::optional<View> WholeTable() const;
    bool Usable(std::size_t copy) const;
    void WriteHead(String& out) const;
    void WriteHeadings(String& out) const;
    void WriteRow(std::size_t row, String& out) const;
    void WriteTail(String& out) const;
    std::size_t TableIn(std::size_t copy) const;
    std::size_t Place(const ComparedPart& part, std::size_t copy) const;
    // The copy's columns are the kept ones, in their order.
    bool SameColumns(std::size_t copy) const;
    // Non-empty values by place in the row, in order of place.
    using PlacedValues = std::vector<std::pair<std::size_t, View>>;
    // The merged values of a data row.
    PlacedValues RowValues(std::size_t row) const;
    // The cells of row in copy read, by place, as the values (the first cell
    // of the headings row is no heading and stands for nothing).
    bool ReadsAs(std::size_t copy, std::size_t row, const PlacedValues& values, bool headings) const;
    void WriteInWritersForm(const PlacedValues& values, String& out) const;

    const CComparisonOf<Ch>& m_comparison;
    const std::vector<const DocumentCopy<Ch>*>& m_copies;
    const CMergeSettlement<Ch>& m_settlement;
    TableLineEnd m_lineEnd;
    std::size_t m_limit;
    std::size_t m_table = 0;
    std::vector<std::size_t> m_columns;  // the columns kept
    std::vector<std::size_t> m_place;    // per column of the comparison, its place among those kept
    std::vector<char> m_sameColumns;     // per copy
};

}  // namespace velquor
