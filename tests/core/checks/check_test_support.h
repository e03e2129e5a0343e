#pragma once
// A data folder built in the test (C:\Moo3\GameDataSets in a Wine prefix of
// its own), table documents written from readable lines, and the problems a
// check of it finds, one readable line each.

#include "core/checks/data_folder_check.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velquor::test {

// A table: "TableStart<tab>name", the column headings line (its first cell
// "ColumnHeadingsStart"), the rows, and "TableEnd" unless left out; CR LF
// after each line. Cells of a row are separated by "|" in the lines given.
std::string Table(const std::string& name, const std::string& headings, const std::vector<std::string>& rows,
                  bool end = true);

// "severity code path line table/row/column" with the path below the data
// folder, and " (inherited)" for an inherited problem.
std::string Describe(const Problem& problem);

class CheckTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Write(const std::string& relative, const std::string& bytes);
    // The problems of a whole check, in tree order.
    std::vector<std::string> Check(bool inherited = false);
    std::vector<Problem> CheckProblems(bool inherited = false);

    TempFolder m_prefix;
    std::filesystem::path m_data = m_prefix.path() / "drive_c" / "Moo3" / "GameDataSets";
    const std::string kData = PrefixDataTreePath(m_data);
};

}  // namespace velquor::test
