/*
 * Records what a search reports so tests can compare it as text: each hit as a readable line, its
 * tree path and the hit itself, and each skip as path and reason. Found and Stopped answer from
 * limits the test sets, and CompileOrFail fails the test when a pattern does not convert or
 * compile.
 */
#include "search_test_support.h"

#include "core/text/text_codec.h"

#include <gtest/gtest.h>

namespace velquor::test {
std::string DescribeHit(const SearchHit& hit) {
    if (hit.kind == HitKind::Line) return "line " + std::to_string(hit.line) + " = " + Utf16ToUtf8(hit.text);
    return Utf16ToUtf8(hit.tableName) + " " + std::to_string(hit.row) + "," + std::to_string(hit.column) + " " +
           Utf16ToUtf8(hit.rowHeading) + " | " + Utf16ToUtf8(hit.columnHeading) + " = " + Utf16ToUtf8(hit.text);
}

bool CRecordedHits::Found(SearchHit hit) {
    hits.push_back(DescribeHit(hit));
    treePaths.push_back(hit.treePath);
    found.push_back(std::move(hit));
    // The size is taken after the push, so with stopAfterHits at 2 the second hit answers false.
    return hits.size() < stopAfterHits;
}

bool CRecordedHits::Stopped() { return ++checks >= stopAfterChecks; }

void CRecordedHits::Skipped(const std::string& treePath, const std::string& reason) {
    skipped.push_back(treePath + ": " + reason);
}

void CompileOrFail(CSearchPattern& pattern, const std::string& utf8, bool regex, bool ignoreCase) {
    std::u16string units;
    ASSERT_TRUE(Utf8ToUtf16(utf8, units));
    std::string error;
    ASSERT_TRUE(pattern.Compile({units, regex, ignoreCase}, error)) << error;
}

}  // namespace velquor::test
