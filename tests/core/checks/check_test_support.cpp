/*
 * Builds table documents from readable lines, runs a data folder check on a folder inside a
 * temporary Wine prefix, and turns each problem found into one comparable line. SetUp points
 * WINEPREFIX at the prefix and creates the data folder before any test writes into it, and
 * TearDown unsets it. CheckProblems gathers problems through a sink and sorts them, and Check
 * describes each one.
 */
#include "check_test_support.h"

#include "core/platform/code_page.h"
#include "core/text/text_codec.h"

#include <algorithm>
#include <cstdlib>

namespace velquor::test {
namespace {

std::string Cells(std::string line) {
    // Turns "x|1|2" into "x", "1" and "2" separated by tabs, then CR LF.
    std::replace(line.begin(), line.end(), '|', '\t');
    return line + "\r\n";
}

class CCollected : public CCheckSink {
public:
    void Found(Problem problem) override { problems.push_back(std::move(problem)); }
    std::vector<Problem> problems;
};

}  // namespace

std::string Table(const std::string& name, const std::string& headings, const std::vector<std::string>& rows,
                  bool end) {
    std::string text = "TableStart\t" + name + "\r\n" + Cells("ColumnHeadingsStart|" + headings);
    for (const std::string& row : rows) text += Cells(row);
    if (end) text += "TableEnd\r\n";
    return text;
}

std::string Describe(const Problem& problem) {
    // Below the data folder, wherever that is.
    const std::string data = "GameDataSets\\";
    // "C:\...\GameDataSets\Tables\Two.txt" keeps only "Tables\Two.txt"; a path without the folder
    // name is kept whole.
    const std::size_t below = problem.treePath.find(data);
    std::string path = below == std::string::npos ? problem.treePath : problem.treePath.substr(below + data.size());
    return std::string(SeverityName(problem.severity)) + " " + problem.code + " " + CodePageToUtf8(path) + " " +
           std::to_string(problem.line) + " " + Utf16ToUtf8(problem.table) + "/" + Utf16ToUtf8(problem.row) + "/" +
           Utf16ToUtf8(problem.column) + (problem.inherited ? " (inherited)" : "");
}

void CheckTest::SetUp() {
    test::SetEnv("WINEPREFIX", m_prefix.str().c_str());
    std::filesystem::create_directories(m_data);
}

void CheckTest::TearDown() { test::SetEnv("WINEPREFIX", nullptr); }

void CheckTest::Write(const std::string& relative, const std::string& bytes) {
    WriteFileBytes(m_data / relative, bytes);
}

std::vector<Problem> CheckTest::CheckProblems(bool inherited) {
    CDataFolderCheck check(kData, CheckOptions{inherited});
    CCollected collected;
    EXPECT_TRUE(check.Run(collected));
    // Being stable, the sort keeps the check's own order among problems that ComesBefore ranks as
    // equal.
    std::stable_sort(collected.problems.begin(), collected.problems.end(), ComesBefore);
    return collected.problems;
}

std::vector<std::string> CheckTest::Check(bool inherited) {
    std::vector<std::string> lines;
    for (const Problem& problem : CheckProblems(inherited)) lines.push_back(Describe(problem));
    return lines;
}

}  // namespace velquor::test
