// The lines conflicts prints for one file that several mods change.

#include "core/mods/conflict_report.h"

#include "table_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velquor {
namespace {

// Each table has row headings followed by Cost and Speed columns.
std::string Ships(const std::vector<std::string>& rows) { return test::WritersFormTable("Ships", "Cost\tSpeed", rows); }

// kCheaper and kDearer each change only Scout's Cost, from 10 to 8 and from 10 to 12, so two sides
// carrying them clash on one cell.
const std::string kOriginal = Ships({"Scout\t10\t5", "Frigate\t25\t3"});
const std::string kCheaper = Ships({"Scout\t8\t5", "Frigate\t25\t3"});
const std::string kDearer = Ships({"Scout\t12\t5", "Frigate\t25\t3"});
// There is one name per side, in the same order as the copies and the lost flags.
const std::vector<std::string> kNames = {"A", "B", "C"};

// A copy of none means that side does not hold the file, and "P", the last argument, is the second
// field of every line. A cell line lists table, row, column, the original value and one value per
// side, so 10, 8, 10, 12 reads as original, A, B, C. A file line names each side that changed the
// file plus each lost side; a side whose copy equals the original is left out.
TEST(FileConflictReport, LinesOfOneFile) {
    using Copies = std::vector<std::optional<std::string>>;
    const std::optional<std::string> none;
    struct Case {
        const char* name;
        std::optional<std::string> original;
        Copies copies;
        std::vector<bool> lost;
        std::string lines;
    } cases[] = {
        {"changed alike", kOriginal, {kCheaper, kCheaper, none}, {false, false, false}, ""},
        {"a cell changed differently; a side without the file shows the original's value",
         kOriginal,
         {kCheaper, none, kDearer},
         {false, false, false},
         "cell\tP\tShips\tScout\tCost\t10\t8\t10\t12\n"},
        {"a text changed differently names only the sides that change it",
         "hello\r\n",
         {"hi\r\n", "hello\r\n", "hey\r\n"},
         {false, false, false},
         "file\tP\tA\tC\n"},
        {"a file no archive holds, added alike", none, {"new\r\n", "new\r\n", none}, {false, false, false}, ""},
        // A lost copy cannot be compared, and may change the file in any way.
        {"a lost copy beside a changed one",
         kOriginal,
         {kCheaper, none, none},
         {false, true, false},
         "file\tP\tA\tB\n"},
        {"a lost copy beside copies that agree",
         kOriginal,
         {kCheaper, kCheaper, none},
         {false, false, true},
         "file\tP\tA\tB\tC\n"},
        {"a lost copy beside one that changes nothing",
         kOriginal,
         {none, kOriginal, none},
         {true, false, false},
         "file\tP\tA\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFileConflicts(c.original, c.copies, c.lost, kNames, "P"), c.lines) << c.name;
}

}  // namespace
}  // namespace velquor
