#pragma once
// A search sink for tests: every hit written as one readable line.

#include "core/search/search_hit.h"
#include "core/search/search_pattern.h"

#include <atomic>
#include <string>
#include <vector>

namespace velquor::test {

// "<table name> r,c <row heading> | <column heading> = <cell>" or
// "line <n> = <text>", UTF-8.
std::string DescribeHit(const SearchHit& hit);

class CRecordedHits : public CSearchSink {
public:
    bool Found(SearchHit hit) override;
    bool Stopped() override;
    void Skipped(const std::string& treePath, const std::string& reason) override;

    std::vector<std::string> hits;
    std::vector<std::string> treePaths;  // of each hit
    std::vector<SearchHit> found;        // each hit as told
    std::vector<std::string> skipped;
    std::size_t stopAfterHits = SIZE_MAX;    // Found answers false at this many
    std::size_t stopAfterChecks = SIZE_MAX;  // Stopped answers true from this many checks on
    std::size_t checks = 0;
};

// Compiles the pattern (UTF-8) or fails the test.
void CompileOrFail(CSearchPattern& pattern, const std::string& utf8, bool regex = false, bool ignoreCase = false);

}  // namespace velquor::test
