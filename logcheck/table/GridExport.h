#pragma once

#include "table/CellTable.h"

#include <functional>
#include <string>
#include <vector>

namespace logcheck {

// The lines of a grid export: one per grid row, the title row first, each the row's cell texts from
// column 0 on with one ";" between neighbours. Texts go out exactly as the grid holds them: nothing is
// quoted, escaped or trimmed, so a ";" or a line break inside a cell stays as it is.
std::vector<std::string> gridExportLines(const CellTable &cells);

// The same lines one at a time, in order, each in a buffer the callee may change; none is kept.
void forEachGridExportLine(const CellTable &cells, const std::function<void(std::string &line)> &take);

} // namespace logcheck
