/*
 * Decodes the original and each side into text, decides whether every copy holds tables and
 * whether any copy was UTF-16, and builds one comparison of the chosen width. Every query after
 * that is forwarded to whichever of the two members is set. Cell queries rebuild a CComparedRow
 * from the copies and the table's pairing on each call, so no per-cell results are kept here. Two
 * free helpers class one cell from owned strings and pick the side that settles a conflict.
 */
#include "core/gamedata/three_way_comparison.h"

#include "core/gamedata/compared_row.h"
#include "core/gamedata/comparison_engine.h"
#include "core/tables/table_document.h"

#include <algorithm>
#include <utility>

namespace velquor {

// Each owned side value is wrapped as a view, and none stays none, so the char16_t classifier sees
// the same pattern of say and no say; the views borrow from sides and last only for this call.
CellClass ClassifyCell(std::u16string_view original, const std::vector<std::optional<std::u16string>>& sides) {
    std::vector<std::optional<std::u16string_view>> values;
    for (const std::optional<std::u16string>& side : sides)
        values.push_back(side ? std::optional<std::u16string_view>(*side) : std::nullopt);
    return ClassifyCellOf<char16_t>(original, values);
}

std::size_t SettlingSide(const std::vector<char>& takingPart, std::optional<std::size_t> preferred) {
    // The preferred side wins only when it is in range and takes part. Otherwise the scan runs
    // from the end: with takingPart {1,0,1,0} and no preference, s=4 skips index 3 and s=3 returns
    // 2.
    if (preferred && *preferred < takingPart.size() && takingPart[*preferred]) return *preferred;
    for (std::size_t s = takingPart.size(); s > 0; --s)
        if (takingPart[s - 1]) return s - 1;
    return kNoPart;
}

CThreeWayComparison::CThreeWayComparison(std::optional<std::string> original,
                                         std::vector<std::optional<std::string>> sides) {
    std::optional<TextContent> originalText;
    if (original) originalText = DecodeText(std::move(*original));
    std::vector<std::optional<TextContent>> sideTexts;
    for (std::optional<std::string>& side : sides)
        sideTexts.push_back(side ? std::optional<TextContent>(DecodeText(std::move(*side))) : std::nullopt);

    // By cells when every copy there is holds tables; a missing original holds none to compare.
    bool byCells = !originalText || IsTableText(*originalText);
    // Any copy that was UTF-16 forces the 16-bit comparison; a missing original counts as 8-bit,
    // so then only the sides decide.
    bool eightBit = !originalText || !originalText->WasUtf16();
    for (const std::optional<TextContent>& side : sideTexts) {
        if (side && !IsTableText(*side)) byCells = false;
        if (side && side->WasUtf16()) eightBit = false;
    }
    // Exactly one member is set here, and Visit and the accessors below rely on that.
    if (eightBit)
        m_narrow = std::make_unique<CComparisonOf<char>>(std::move(originalText), std::move(sideTexts), byCells);
    else m_wide = std::make_unique<CComparisonOf<char16_t>>(std::move(originalText), std::move(sideTexts), byCells);
}

CThreeWayComparison::~CThreeWayComparison() = default;
CThreeWayComparison::CThreeWayComparison(CThreeWayComparison&&) noexcept = default;
CThreeWayComparison& CThreeWayComparison::operator=(CThreeWayComparison&&) noexcept = default;

// Calls function on the narrow comparison when it exists, else on the wide one, so one generic
// lambda serves both widths; both calls must yield a common type.
template <class Function>
decltype(auto) CThreeWayComparison::Visit(Function&& function) const {
    return m_narrow ? function(*m_narrow) : function(*m_wide);
}

std::size_t CThreeWayComparison::SideCount() const {
    return Visit([](const auto& comparison) { return comparison.SideCount(); });
}

bool CThreeWayComparison::ByCells() const {
    return Visit([](const auto& comparison) { return comparison.ByCells(); });
}

bool CThreeWayComparison::SidesAgree() const {
    return Visit([](const auto& comparison) { return comparison.SidesAgree(); });
}

const std::vector<ComparedTable>& CThreeWayComparison::Tables() const {
    return m_narrow ? m_narrow->Tables() : m_wide->Tables();
}

const std::vector<ComparedBlock>& CThreeWayComparison::Blocks() const {
    return m_narrow ? m_narrow->Blocks() : m_wide->Blocks();
}

const std::vector<LineConflict>& CThreeWayComparison::LineConflicts() const {
    return m_narrow ? m_narrow->LineConflicts() : m_wide->LineConflicts();
}

std::vector<ComparisonConflict> CThreeWayComparison::Conflicts() const {
    return Visit([](const auto& comparison) { return comparison.Conflicts(); });
}

// Names and headings come back as 16-bit units at either width, so callers see one string type.
std::u16string CThreeWayComparison::TableName(std::size_t table) const {
    return Visit([&](const auto& comparison) { return ToUnits(comparison.TableName(table)); });
}

std::u16string CThreeWayComparison::ColumnHeading(std::size_t table, std::size_t column) const {
    return Visit([&](const auto& comparison) { return ToUnits(comparison.ColumnHeading(table, column)); });
}

std::u16string CThreeWayComparison::RowHeading(std::size_t table, std::size_t row) const {
    return Visit([&](const auto& comparison) { return ToUnits(comparison.RowHeading(table, row)); });
}

ComparedCell CThreeWayComparison::Cell(std::size_t table, std::size_t row, std::size_t column) const {
    // A table or row index out of range gives a default cell: unchanged, with an empty original
    // and no sides.
    if (table >= Tables().size() || row >= Tables()[table].rows.size()) return {};
    return Visit([&](const auto& comparison) {
        return CComparedRow(comparison.Copies(), comparison.Tables()[table], row).Cell(column);
    });
}

std::vector<ComparedCell> CThreeWayComparison::RowCells(std::size_t table, std::size_t row) const {
    if (table >= Tables().size() || row >= Tables()[table].rows.size()) return {};
    return Visit([&](const auto& comparison) {
        const CComparedRow cells(comparison.Copies(), comparison.Tables()[table], row);
        std::vector<ComparedCell> out;
        // The row is built once and asked for each column in comparison order, so out has one cell
        // per entry of the table's columns, including column 0.
        for (std::size_t m = 0; m < comparison.Tables()[table].columns.size(); ++m) out.push_back(cells.Cell(m));
        return out;
    });
}

std::vector<std::pair<std::size_t, ComparedCell>> CThreeWayComparison::FilledRowCells(std::size_t table,
                                                                                      std::size_t row) const {
    if (table >= Tables().size() || row >= Tables()[table].rows.size()) return {};
    return Visit([&](const auto& comparison) {
        const CComparedRow cells(comparison.Copies(), comparison.Tables()[table], row);
        std::vector<std::pair<std::size_t, ComparedCell>> out;
        // Only the columns that FilledColumns lists are classed, and each pair keeps its column
        // index so the caller can place it.
        for (std::size_t m : cells.FilledColumns()) out.emplace_back(m, cells.Cell(m));
        return out;
    });
}

}  // namespace velquor
