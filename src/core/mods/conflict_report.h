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
//   file   PATH SIDE...                                the sides that change a file that
//                                                      cannot be compared by cells
//
// For a merge each line but "order" ends in what was taken: a cell's value,
// "kept" or "removed", or the number (from 1) of the side whose lines were
// taken. Tabs and line ends inside a field are printed as spaces.

#include "core/gamedata/three_way_comparison.h"
#include "core/mods/document_merge.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

// path: the file's tree path, UTF-8.
std::string FormatConflicts(const CThreeWayComparison& comparison, std::string_view path);
std::string FormatSettledConflicts(const CThreeWayComparison& comparison, const std::vector<SettledConflict>& settled,
                                   std::string_view path);

// The lines of one file that several sides put into the data folder.
// copies: per side, none where the side has no copy or its copy is lost;
// lost: true for each side whose copy cannot be had. A file the sides change
// alike has no line; copies compared by cells give their conflicts; any
// other file that they change in different ways, or that has a copy lost
// (which cannot be compared), gives a "file" line naming the sides that
// change it and those whose copy is lost. path: the file's tree path, UTF-8.
std::string FormatFileConflicts(std::optional<std::string> original, std::vector<std::optional<std::string>> copies,
                                const std::vector<bool>& lost, const std::vector<std::string>& sideNames,
                                std::string_view path);

// A field as printed: tabs and line ends become spaces.
std::string ReportField(std::string_view utf8);

}  // namespace velquor
