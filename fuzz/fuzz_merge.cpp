// Fuzz target: the three-way comparison and the merge. The input is the
// original; one to three copies are made from it by a few edits the input's
// last bytes choose (lines dropped, repeated or swapped, a cell or byte
// changed, a tab added), so they stay alike as mods' copies do; now and then
// the original is left out, as for a file the copies add. Every cell of the
// comparison is looked at and the copies are merged. Copies that are all the
// same must merge into that copy byte for byte, and so must one changed copy
// beside copies that left the original as it was. The input is also read as
// the record of a merge, which must write back as it read.

#include "core/gamedata/three_way_comparison.h"
#include "core/mods/document_merge.h"
#include "core/mods/merge_record.h"
#include "fuzz_input.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Edited(const std::string& input, velquor::fuzz::CTailParameters& parameters) {
    std::vector<std::string> lines = velquor::fuzz::LinesWithEnds(input);
    const int edits = parameters.InRange(0, 4);
    for (int i = 0; i < edits && !lines.empty(); ++i) {
        const std::size_t at = parameters.Next32() % lines.size();
        const std::size_t other = parameters.Next32() % lines.size();
        std::string& line = lines[at];
        switch (parameters.NextByte() % 6) {
        case 0: lines.erase(lines.begin() + std::ptrdiff_t(at)); break;
        case 1: lines.insert(lines.begin() + std::ptrdiff_t(at), lines[other]); break;
        case 2: std::swap(line, lines[other]); break;
        case 3: {
            // A cell's value: the digit or letter after a tab.
            const std::size_t tab = line.find('\t', parameters.Next32() % (line.size() + 1));
            if (tab != std::string::npos) line.insert(tab + 1, 1, char('0' + parameters.NextByte() % 10));
            break;
        }
        case 4: line.insert(parameters.Next32() % (line.size() + 1), 1, '\t'); break;
        default:
            if (!line.empty()) line[parameters.Next32() % line.size()] = char(parameters.NextByte());
        }
    }
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

std::string MergedBytes(const std::optional<std::string>& original, const std::vector<std::string>& sides) {
    const velquor::CThreeWayComparison comparison(original,
                                                  std::vector<std::optional<std::string>>(sides.begin(), sides.end()));
    const velquor::DocumentMerge merged = velquor::MergeCopies(comparison);
    if (!merged.failure.empty()) __builtin_trap();  // copies alike never grow
    return merged.bytes;
}

void LookAtEveryCell(const velquor::CThreeWayComparison& comparison) {
    std::size_t cells = 0;
    for (std::size_t t = 0; t < comparison.Tables().size(); ++t) {
        const velquor::ComparedTable& table = comparison.Tables()[t];
        for (std::size_t r = 0; r < table.rows.size() && cells < 20000; ++r) {
            for (const auto& [column, cell] : comparison.FilledRowCells(t, r)) {
                ++cells;
                if (column >= table.columns.size() || cell.sides.size() != comparison.SideCount()) __builtin_trap();
                if (velquor::ClassifyCell(cell.original, cell.sides) != cell.kind) __builtin_trap();
            }
        }
        for (const velquor::CellPlace& place : table.conflictCells)
            if (comparison.Cell(t, place.row, place.column).kind != velquor::CellClass::Conflict) __builtin_trap();
    }
    for (const velquor::ComparisonConflict& conflict : comparison.Conflicts())
        if (conflict.kind != velquor::ComparisonConflict::Kind::Lines && conflict.table >= comparison.Tables().size())
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velquor;
    if (size > fuzz::kMaxInputBytes / 8) return -1;
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::CTailParameters parameters(data, size);
    std::optional<std::string> original = input;
    if (parameters.NextByte() % 8 == 0) original.reset();
    std::vector<std::string> sides(std::size_t(parameters.InRange(1, 3)));
    for (std::string& side : sides) side = Edited(input, parameters);

    const CThreeWayComparison comparison(original, std::vector<std::optional<std::string>>(sides.begin(), sides.end()));
    LookAtEveryCell(comparison);
    MergeChoices choices;
    if (parameters.NextByte() % 2) choices.preferredSide = parameters.Next32() % sides.size();
    const DocumentMerge merged = MergeCopies(comparison, choices);
    if (!merged.failure.empty() && !merged.bytes.empty()) __builtin_trap();

    if (MergedBytes(original, {sides[0]}) != sides[0]) __builtin_trap();
    if (MergedBytes(original, {sides[0], sides[0], sides[0]}) != sides[0]) __builtin_trap();
    if (original && MergedBytes(original, {*original, sides[0], *original}) != sides[0]) __builtin_trap();

    if (const std::optional<MergeRecord> record = ParseMergeRecord(input)) {
        const std::string written = FormatMergeRecord(*record);
        const std::optional<MergeRecord> again = ParseMergeRecord(written);
        if (!again || FormatMergeRecord(*again) != written) __builtin_trap();
    }
    return 0;
}
