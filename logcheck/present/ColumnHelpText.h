#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// What a column of the grid holds, for its title's tooltip: "Energy since this transaction's start, in kWh: not the
// meter reading". Empty for a title the grid does not have. The verdict column's tip carries the legend.
std::string columnTipText(std::string_view title);

// One line per validity code of column "Valid", 0 first: "Yes: the record's signature verifies and its fields
// read", "No(6): a missing record number: ...".
std::vector<std::string> validityLegendLines();

} // namespace logcheck
