#include "core/mods/document_merge.h"

#include "core/mods/merge_settlement.h"
#include "core/mods/merged_table_writer.h"

#include "core/platform/code_page.h"

#include <algorithm>

namespace velquor {
namespace {

template <class Ch>
class CDocumentMerger {
public:
    using View = std::basic_string_view<Ch>;
    using String = std::basic_string<Ch>;

    CDocumentMerger(const CComparisonOf<Ch>& comparison, const MergeChoices& choices)
        : m_comparison(comparison), m_settlement(comparison, choices) {}

    DocumentMerge Merge() {
        ChooseForm();
        // Merged rows are written with every column of their table: a table far
        // wider than its rows could grow without end, so the text is kept
        // within twice what the copies hold together.
        std::size_t limit = std::size_t{1} << 20;
        for (const DocumentCopy<Ch>* copy : m_comparison.Copies()) limit += 2 * copy->text.size();
        String out;
        std::size_t largest = 0;
        for (const DocumentCopy<Ch>* copy : m_comparison.Copies()) largest = std::max(largest, copy->text.size());
        out.reserve(largest + largest / 16);
        DocumentMerge merge;
        if (const std::optional<char16_t> unfit = m_settlement.UnfitValue()) {
            merge.failure = "the character " + Utf16ToUtf8(std::u16string_view(&*unfit, 1)) +
                            " of a value given cannot be stored in this 8-bit text file";
            return merge;
        }
        if (!WriteBlocks(out, limit)) {
            merge.failure = "the merged document would be more than twice the size of its copies together";
            return merge;
        }
        merge.bytes = Encode(out);
        merge.settled = m_settlement.Settled();
        return merge;
    }

private:
    const DocumentCopy<Ch>& Copy(std::size_t copy) const { return m_comparison.Copy(copy); }

    // The encoding and line end the sides that changed the file share, else
    // those of the side that settles conflicts when no side is preferred (the
    // last one there is). Where no side changed it, the original's.
    void ChooseForm() {
        const DocumentCopy<Ch>& original = m_comparison.Original();
        const auto differs = [&](const DocumentCopy<Ch>& side) {
            return side.present && (!original.present || !SameUnits<Ch>(side.text, original.text) ||
                                    side.encoding != original.encoding || side.strayByte != original.strayByte);
        };
        std::vector<std::size_t> voters;
        for (std::size_t s = 0; s < m_comparison.SideCount(); ++s)
            if (differs(m_comparison.Side(s))) voters.push_back(s);
        if (voters.empty()) {
            m_encoding = original.encoding;
            m_strayByte = original.strayByte;
            m_lineEnd = original.lineEnd;
            return;
        }
        std::vector<char> taking(m_comparison.SideCount(), 0);
        for (std::size_t s : voters) taking[s] = 1;
        const DocumentCopy<Ch>& lead = m_comparison.Side(m_settlement.Side(taking));
        const DocumentCopy<Ch>& first = m_comparison.Side(voters.front());
        const auto shared = [&](auto member) {
            return std::all_of(voters.begin(), voters.end(),
                               [&](std::size_t s) { return m_comparison.Side(s).*member == first.*member; });
        };
        const bool sameEncoding = shared(&DocumentCopy<Ch>::encoding) && shared(&DocumentCopy<Ch>::strayByte);
        m_encoding = sameEncoding ? first.encoding : lead.encoding;
        m_strayByte = sameEncoding ? first.strayByte : std::string();
        m_lineEnd = shared(&DocumentCopy<Ch>::lineEnd) ? first.lineEnd : lead.lineEnd;
    }

    std::string Encode(const String& text) const {
        if constexpr (sizeof(Ch) == 1) {
            // Every copy was 8-bit text; unless the bytes would read as UTF-16.
            if (!HasUtf16Mark(text)) return text;
            return EncodeUtf16LittleEndian(CodePageToUtf16(text));
        } else {
            if (m_encoding == TextEncoding::EightBit) {
                std::string bytes;
                // 8-bit text unless a character has no byte, or the bytes would read as UTF-16.
                if (EncodeCodePage(text, bytes) && !HasUtf16Mark(bytes)) return bytes;
                return EncodeUtf16LittleEndian(text);
            }
            TextContent content;
            content.encoding = m_encoding;
            content.units = text;
            content.strayByte = m_strayByte;
            return EncodeAsRead(content);
        }
    }

    // A side's lines of a region of a block.
    std::vector<View> SideLines(const ComparedBlock& block, const SequenceRegion& region, std::size_t side) const {
        const DocumentCopy<Ch>& copy = m_comparison.Side(side);
        std::vector<View> lines;
        for (std::size_t i = region.sideBegin[side]; i < region.sideEnd[side]; ++i) {
            const CopyPiece& piece = copy.pieces[block.linesBegin[side + 1] + i];
            lines.push_back(copy.Slice(piece.begin, piece.end));
        }
        return lines;
    }

    // Each region of a block's lines: the original's where no side changed
    // it, else the lines of the sides that changed it when they agree, else
    // the settling side's.
    void WriteLines(const ComparedBlock& block, String& out) const {
        for (const SequenceRegion& region : block.regions) {
            if (!region.AnyChanged()) {
                const DocumentCopy<Ch>& original = m_comparison.Original();
                for (std::size_t i = region.baseBegin; i < region.baseEnd; ++i) {
                    const CopyPiece& piece = original.pieces[block.linesBegin[0] + i];
                    out += original.Slice(piece.begin, piece.end);
                }
                continue;
            }
            std::vector<std::size_t> changed;
            for (std::size_t s = 0; s < region.changed.size(); ++s)
                if (region.changed[s]) changed.push_back(s);
            const std::vector<View> first = SideLines(block, region, changed.front());
            const bool agree = std::all_of(changed.begin(), changed.end(),
                                           [&](std::size_t s) { return SideLines(block, region, s) == first; });
            const std::size_t side = agree ? changed.front() : m_settlement.LineSide(region.changed);
            for (View line : SideLines(block, region, side)) out += line;
        }
    }

    bool WriteBlocks(String& out, std::size_t limit) const {
        CMergedTableWriter<Ch> tableWriter(m_comparison, m_settlement, m_lineEnd, limit);
        for (const ComparedBlock& block : m_comparison.Blocks()) {
            if (block.table != kNoPart) {
                // The lines after a table go with it.
                if (!m_settlement.TableKept(block.table)) continue;
                if (!tableWriter.Write(block.table, out)) return false;
            }
            WriteLines(block, out);
            if (out.size() > limit) return false;
        }
        return true;
    }

    const CComparisonOf<Ch>& m_comparison;
    CMergeSettlement<Ch> m_settlement;
    TextEncoding m_encoding = TextEncoding::EightBit;
    std::string m_strayByte;
    TableLineEnd m_lineEnd = TableLineEnd::CrLf;
};

}  // namespace

DocumentMerge MergeCopies(const CThreeWayComparison& comparison, const MergeChoices& choices) {
    if (comparison.Narrow()) return CDocumentMerger<char>(*comparison.Narrow(), choices).Merge();
    return CDocumentMerger<char16_t>(*comparison.Wide(), choices).Merge();
}

}  // namespace velquor
