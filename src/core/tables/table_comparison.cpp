/*
 * Works out which tables, rows and columns of a changed document pair with those of its original,
 * and how each cell compares. PairTables pairs tables by name and MatchTable pairs rows by row
 * heading and columns by column heading, both through the same n-th-use pairing. The
 * TableCorrespondence that MatchTable builds then feeds PlaceUnpaired, CompareCell, OriginalCell
 * and RowDiffers. It holds the headings as they read when MatchTable ran.
 */
#include "core/tables/table_comparison.h"

#include "core/tables/table_document.h"

#include <unordered_map>

namespace velquor {
namespace {

// Pairs two lists of keys: the n-th use of a key on one side with its n-th
// use on the other. Returns, for each key of `changed`, the index of its
// partner in `original` or kUnpaired, and the original indexes left alone.
std::vector<std::size_t> PairKeys(const std::vector<std::u16string>& original,
                                  const std::vector<std::u16string>& changed, std::vector<std::size_t>& unpaired) {
    // The views point into original's strings, which outlive both maps; each key lists its indexes
    // in ascending order.
    std::unordered_map<std::u16string_view, std::vector<std::size_t>> uses;
    for (std::size_t i = 0; i < original.size(); ++i) uses[original[i]].push_back(i);
    std::unordered_map<std::u16string_view, std::size_t> taken;
    std::vector<std::size_t> partner(changed.size(), kUnpaired);
    std::vector<char> paired(original.size(), 0);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        const auto found = uses.find(changed[i]);
        if (found == uses.end()) continue;
        // How many uses of this key on the changed side are already paired; it starts at 0 on
        // first sight.
        std::size_t& next = taken[changed[i]];
        // Extra uses on the changed side stay kUnpaired: original [a, a] and changed [a, a, a]
        // pair 0 with 0 and 1 with 1, and leave 2 unpaired.
        if (next >= found->second.size()) continue;
        partner[i] = found->second[next++];
        paired[partner[i]] = 1;
    }
    unpaired.clear();
    for (std::size_t i = 0; i < original.size(); ++i)
        if (!paired[i]) unpaired.push_back(i);
    return partner;
}

// Entry 0 stays empty, since the corner cell is no heading and PairHeadings treats index 0 apart.
std::vector<std::u16string> Headings(const CTableDocument& document, std::size_t table, bool rows) {
    const std::size_t count = rows ? document.RowCount(table) : document.ColumnCount(table);
    std::vector<std::u16string> headings(count);
    for (std::size_t i = 1; i < count; ++i)
        headings[i] = rows ? document.Cell(table, i, 0) : document.Cell(table, 0, i);
    return headings;
}

// Pairs headings 1 onwards, and 0 with 0 when both sides have it.
std::vector<std::size_t> PairHeadings(const std::vector<std::u16string>& original,
                                      const std::vector<std::u16string>& changed, std::vector<std::size_t>& unpaired) {
    // Index 0 is dropped from both sides before keying, so an empty data heading cannot pair with
    // the empty entry 0.
    const std::vector<std::u16string> originalRest(original.begin() + (original.empty() ? 0 : 1), original.end());
    const std::vector<std::u16string> changedRest(changed.begin() + (changed.empty() ? 0 : 1), changed.end());
    std::vector<std::size_t> restUnpaired;
    const std::vector<std::size_t> rest = PairKeys(originalRest, changedRest, restUnpaired);
    std::vector<std::size_t> partner;
    partner.reserve(changed.size());
    if (!changed.empty()) partner.push_back(original.empty() ? kUnpaired : 0);
    // Rest indexes shift back up by one: original [_, x, y] and changed [_, y] pair y with rest
    // index 1, giving partner [0, 2].
    for (std::size_t p : rest) partner.push_back(p == kUnpaired ? kUnpaired : p + 1);
    unpaired.clear();
    // The original's index 0 is left alone only when the changed side has no rows, or no columns,
    // at all.
    if (!original.empty() && changed.empty()) unpaired.push_back(0);
    for (std::size_t u : restUnpaired) unpaired.push_back(u + 1);
    return partner;
}

}  // namespace

TablePairing PairTables(const CTableDocument& original, const CTableDocument& changed) {
    std::vector<std::u16string> originalNames, changedNames;
    for (std::size_t t = 0; t < original.TableCount(); ++t) originalNames.push_back(original.Name(t));
    for (std::size_t t = 0; t < changed.TableCount(); ++t) changedNames.push_back(changed.Name(t));
    TablePairing pairing;
    pairing.originalOf = PairKeys(originalNames, changedNames, pairing.onlyInOriginal);
    return pairing;
}

TableCorrespondence MatchTable(const CTableDocument& original, std::size_t originalTable, const CTableDocument& changed,
                               std::size_t changedTable) {
    TableCorrespondence match;
    match.originalTable = originalTable;
    match.changedTable = changedTable;
    match.originalRowOf = PairHeadings(Headings(original, originalTable, true), Headings(changed, changedTable, true),
                                       match.rowsOnlyInOriginal);
    match.originalColumnOf = PairHeadings(Headings(original, originalTable, false),
                                          Headings(changed, changedTable, false), match.columnsOnlyInOriginal);
    return match;
}

std::vector<std::vector<std::size_t>> PlaceUnpaired(const std::vector<std::size_t>& partnerOf,
                                                    std::size_t originalCount) {
    // Inverts partnerOf; an entry out of the original's range is ignored.
    std::vector<std::size_t> changedOf(originalCount, kUnpaired);
    for (std::size_t i = 0; i < partnerOf.size(); ++i)
        if (partnerOf[i] != kUnpaired && partnerOf[i] < originalCount) changedOf[partnerOf[i]] = i;
    std::vector<std::vector<std::size_t>> placed(partnerOf.size() + 1);
    std::vector<std::size_t> pending;
    // Index 0 (the headings) always pairs; only 1 onwards can be left alone.
    for (std::size_t o = 1; o < originalCount; ++o) {
        if (changedOf[o] == kUnpaired) {
            pending.push_back(o);
        } else if (!pending.empty()) {
            placed[changedOf[o]] = std::move(pending);
            pending.clear();
        }
    }
    // What is still pending comes after every paired original, so it takes the extra last slot.
    placed.back() = std::move(pending);
    return placed;
}

CellComparison CompareCell(const TableCorrespondence& match, const CTableDocument& original,
                           const CTableDocument& changed, std::size_t row, std::size_t column) {
    // Cells outside the rows and columns MatchTable saw count as Same, not Added.
    if (row >= match.originalRowOf.size() || column >= match.originalColumnOf.size()) return CellComparison::Same;
    const std::size_t originalRow = match.originalRowOf[row], originalColumn = match.originalColumnOf[column];
    if (originalRow == kUnpaired || originalColumn == kUnpaired) return CellComparison::Added;
    return original.Cell(match.originalTable, originalRow, originalColumn) ==
                   changed.Cell(match.changedTable, row, column)
               ? CellComparison::Same
               : CellComparison::Differs;
}

std::u16string OriginalCell(const TableCorrespondence& match, const CTableDocument& original, std::size_t row,
                            std::size_t column) {
    if (row >= match.originalRowOf.size() || column >= match.originalColumnOf.size()) return {};
    const std::size_t originalRow = match.originalRowOf[row], originalColumn = match.originalColumnOf[column];
    if (originalRow == kUnpaired || originalColumn == kUnpaired) return {};
    return original.Cell(match.originalTable, originalRow, originalColumn);
}

bool RowDiffers(const TableCorrespondence& match, const CTableDocument& original, const CTableDocument& changed,
                std::size_t row) {
    // Row 0 holds the column headings and is never reported.
    if (row == 0 || row >= match.originalRowOf.size()) return false;
    if (match.originalRowOf[row] == kUnpaired) return true;
    // Column 0 is skipped: a paired row's heading already equals its partner's, since that is how
    // it paired.
    for (std::size_t column = 1; column < match.originalColumnOf.size(); ++column) {
        const CellComparison state = CompareCell(match, original, changed, row, column);
        if (state == CellComparison::Differs) return true;
        // A cell of an added column marks the row only when it holds text, so an empty added
        // column marks no row.
        if (state == CellComparison::Added && !changed.Cell(match.changedTable, row, column).empty()) return true;
    }
    return false;
}

}  // namespace velquor
