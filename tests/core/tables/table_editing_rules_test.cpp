/*
 * Checks how table names are ordered and what text a typed cell keeps. SelectorOrder returns table
 * indices sorted by name without regard to case, with equal names kept in file order, and
 * CompareTableNames answers -1, 0 or 1 with Latin, Greek and Cyrillic case folded. TypedCellText
 * turns each tab, CR and LF into a space.
 */
#include "core/tables/selector_order.h"
#include "core/tables/typed_cell.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(SelectorOrder, ByNameIgnoringCaseTablesOfOneNameInFileOrder) {
    const std::vector<std::u16string> names = {u"b",           u"Armour", u"armour", u"\u00c9clair", u"a",
                                               u"\u00e9clair", u"B",      u"Zeta",   u"\u0416",      u"\u0436a"};
    const std::vector<std::size_t> expected = {4, 1, 2, 0, 6, 7, 3, 5, 8, 9};
    EXPECT_EQ(SelectorOrder(names), expected);
    EXPECT_EQ(SelectorOrder({}), std::vector<std::size_t>{});
}

TEST(SelectorOrder, CompareTableNamesIgnoresCase) {
    struct Case {
        std::u16string a, b;
        int order;
    } cases[] = {
        {u"Ships", u"SHIPS", 0}, {u"ships", u"shipsX", -1}, {u"\u0141odz", u"\u0142odz", 0}, {u"\u0391", u"\u03b1", 0},
        {u"[", u"a", -1},        {u"\u017d", u"\u017e", 0}, {u"\u0178", u"\u00ff", 0},       {u"b", u"A", 1},
    };
    // Case is folded to lower case, which is why "[" sorts before "a".
    for (const Case& c : cases) EXPECT_EQ(CompareTableNames(c.a, c.b), c.order);
}

TEST(TypedCell, TabsAndLineEndsBecomeSpaces) {
    EXPECT_EQ(TypedCellText(u"a\tb\r\nc"), u"a b  c");
    EXPECT_EQ(TypedCellText(u"\u0141\u00f3d\u017a"), u"\u0141\u00f3d\u017a");
}

}  // namespace
}  // namespace velquor
