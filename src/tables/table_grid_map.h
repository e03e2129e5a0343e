#pragma once
// The grids of the table document shown, by table name in byte order.

#include "tables/grid_ctrl.h"

#include <map>
#include <memory>
#include <string>

namespace velquor {

using TableGridMap = std::multimap<std::string, std::unique_ptr<CGridCtrl>>;

}  // namespace velquor
