/*
 * Orders a document's table indexes for the table selector. Names are compared character by
 * character after FoldCase, and a name comes before any longer name it begins. A stable sort keeps
 * tables of equal name in file order.
 */
#include "core/tables/selector_order.h"

#include "core/text/case_folding.h"

#include <algorithm>
#include <numeric>

namespace velquor {

int CompareTableNames(std::u16string_view a, std::u16string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = FoldCase(a[i]), y = FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // All shared characters fold equal, so the shorter name sorts first: "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::vector<std::size_t> SelectorOrder(const std::vector<std::u16string>& names) {
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&names](std::size_t a, std::size_t b) { return CompareTableNames(names[a], names[b]) < 0; });
    return order;
}

}  // namespace velquor
