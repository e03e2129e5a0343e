#pragma once
// The conflicts of a three-way comparison as velquor-cli prints them: one
// line each, fields separated by tabs, UTF-8, each side's part in side order.
//
//   cell   PATH TABLE ROW COLUMN ORIGINAL VALUE...     a side without a say shows the original's value
//   row    PATH TABLE ROW STATE...                     removed, changed or same
//   column PATH TABLE COLUMN STATE...
//   table  PATH TABLE STATE...
//   order  PATH TABLE ROW...                           the rows added at one place, as laid out
//   lines  PATH LINE STATE...                          the original's line (from 1), changed or same
//
// For a merge each line but "order" ends in what was taken: a cell's value,
// "kept" or "removed", or the number (from 1) of the side whose lines were
// taken. Tabs and line ends inside a field are printed as spaces.

#include "core/gamedata/three_way_comparison.h"
#include "core/mods/document_merge.h"

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

// path: the file's tree path, UTF-8.
std::string FormatConflicts(const CThreeWayComparison& comparison, std::string_view path);
std::string FormatSettledConflicts(const CThreeWayComparison& comparison, const std::vector<SettledConflict>& settled,
                                   std::string_view path);

// A field as printed: tabs and line ends become spaces.
std::string ReportField(std::string_view utf8);

}  // namespace velquor
