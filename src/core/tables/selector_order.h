#pragma once
// The order in which the table selector lists a document's tables: by name,
// as a sorted list box sorts, without regard to letter case; tables of one
// name keep their file order.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

// The table indexes of names (in file order), in the selector's order.
std::vector<std::size_t> SelectorOrder(const std::vector<std::u16string>& names);

// Below, equal or above (-1, 0, 1), comparing case-folded characters.
int CompareTableNames(std::u16string_view a, std::u16string_view b);

}  // namespace velquor
