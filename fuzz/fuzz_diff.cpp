// Fuzz target: the comparison of a loose copy with its original. The input is
// the original; the copy is made from it by a few line edits the input's last
// bytes choose (lines dropped, repeated, swapped, a byte changed), so the two
// stay alike as a mod's copy does. Comparing a document with itself must
// find nothing, the line blocks must turn the original's lines into the
// copy's, and every cell of every paired table must compare.

#include "core/gamedata/document_diff.h"
#include "core/tables/table_comparison.h"
#include "core/tables/table_document.h"
#include "core/text/line_diff.h"
#include "core/text/text_codec.h"
#include "fuzz_input.h"
#include "line_edits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::u16string Shown(const velquor::TextContent& content) {
    if (content.WasUtf16()) return content.units;
    return std::u16string(content.bytes.begin(), content.bytes.end());  // one unit a byte is enough here
}

// The blocks must make the changed lines from the original ones.
void CheckBlocks(std::u16string_view original, std::u16string_view changed) {
    const velquor::TextLines a = velquor::SplitLines(original), b = velquor::SplitLines(changed);
    const std::vector<velquor::LineBlock> blocks = velquor::DiffLines(a.lines, b.lines);
    std::size_t at = 0, made = 0;
    for (const velquor::LineBlock& block : blocks) {
        if (block.originalBegin < at || block.originalBegin + block.originalCount > a.lines.size() ||
            block.changedBegin + block.changedCount > b.lines.size())
            __builtin_trap();
        for (; at < block.originalBegin; ++at, ++made)
            if (made >= b.lines.size() || a.lines[at] != b.lines[made]) __builtin_trap();
        if (block.changedBegin != made) __builtin_trap();
        made += block.changedCount;
        at += block.originalCount;
    }
    for (; at < a.lines.size(); ++at, ++made)
        if (made >= b.lines.size() || a.lines[at] != b.lines[made]) __builtin_trap();
    if (made != b.lines.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velquor;
    if (size > fuzz::kMaxInputBytes / 4) return -1;
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::CTailParameters parameters(data, size);
    const std::string changed = fuzz::EditedLines(input, parameters);

    if (!DiffDocuments(input, input, "a", "b").empty()) __builtin_trap();  // a document differs from itself
    DiffDocuments(input, changed, "a", "b");

    const TextContent original = DecodeText(input), copy = DecodeText(changed);
    CheckBlocks(Shown(original), Shown(copy));
    if (!IsTableText(original) || !IsTableText(copy)) return 0;
    const auto a = CTableDocument::Read(original), b = CTableDocument::Read(copy);
    const TablePairing pairing = PairTables(*a, *b);
    std::size_t cells = 0;
    for (std::size_t table = 0; table < pairing.originalOf.size(); ++table) {
        if (pairing.originalOf[table] == kUnpaired) continue;
        const TableCorrespondence match = MatchTable(*a, pairing.originalOf[table], *b, table);
        PlaceUnpaired(match.originalRowOf, a->RowCount(match.originalTable));
        for (std::size_t row = 0; row < b->RowCount(table) && cells < 100000; ++row) {
            RowDiffers(match, *a, *b, row);
            for (std::size_t column = 0; column < b->ColumnCount(table); ++column, ++cells) {
                const CellComparison state = CompareCell(match, *a, *b, row, column);
                if (state == CellComparison::Same &&
                    OriginalCell(match, *a, row, column) != b->Cell(table, row, column) &&
                    match.originalRowOf[row] != kUnpaired && match.originalColumnOf[column] != kUnpaired)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
