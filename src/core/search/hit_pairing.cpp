#include "core/search/hit_pairing.h"

#include "core/text/text_codec.h"

#include <algorithm>

namespace velquor {
namespace {

// The place of a hit in its group: cells by their table and headings (a
// heading's own hit by which heading it is), lines by their number.
std::string Place(const SearchHit& hit, const std::string& group) {
    std::string place = group;
    place += '\n';
    if (hit.kind == HitKind::Line) return place + "line " + std::to_string(hit.line);
    place += "cell ";
    place += hit.row == 0 ? 'C' : hit.column == 0 ? 'R' : 'V';
    for (const std::u16string* part : {&hit.tableName, &hit.rowHeading, &hit.columnHeading}) {
        place += Utf16ToUtf8(*part);
        place += '\t';
    }
    return place;
}

}  // namespace

std::string HitGroup(const SearchHit& hit) {
    if (hit.counterpartTreePath.empty()) return hit.treePath;
    const auto& [first, second] = std::minmax(hit.treePath, hit.counterpartTreePath);
    return first + '\n' + second;
}

CHitPairing::Placement CHitPairing::Place(const SearchHit& hit, std::size_t index) {
    Placement placement{HitGroup(hit)};
    if (hit.counterpartTreePath.empty()) return placement;
    const bool first = hit.treePath < hit.counterpartTreePath;
    std::vector<Waiting>& waiting = m_unpaired[velquor::Place(hit, placement.group)];
    // The earliest hit of the other file at this place that has no partner yet.
    const auto other =
        std::find_if(waiting.begin(), waiting.end(), [&](const Waiting& w) { return w.firstOfPair != first; });
    if (other != waiting.end()) {
        placement.partner = other->index;
        waiting.erase(other);
    } else {
        waiting.push_back({index, first});
    }
    return placement;
}

void CHitPairing::Clear() { m_unpaired.clear(); }

}  // namespace velquor
