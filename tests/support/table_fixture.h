#pragma once
// Table documents built in a test.

#include <algorithm>
#include <string>
#include <vector>

namespace velquor::test {

// One table in the writer's form, CR LF line ends: "TableStart" and the name,
// the column headings (separated by tabs), "RowHeadingsStart", the rows
// (cells separated by tabs), "TableEnd", then a line of tabs.
inline std::string WritersFormTable(const std::string& name, const std::string& headings,
                                    const std::vector<std::string>& rows) {
    const std::size_t columns = std::size_t(std::count(headings.begin(), headings.end(), '\t')) + 2;
    const std::string tabs(columns, '\t');
    std::string out = "TableStart\t" + name + tabs.substr(1) + "\r\nColumnHeadingsStart\t" + headings +
                      "\r\nRowHeadingsStart" + tabs + "\r\n";
    for (const std::string& row : rows) out += row + "\r\n";
    return out + "TableEnd" + tabs + "\r\n" + tabs + "\r\n";
}

}  // namespace velquor::test
