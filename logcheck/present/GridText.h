#pragma once

#include "process/CheckOutcome.h"

#include <string>
#include <string_view>

namespace logcheck {

// A title of the grid's title row in the person's language; the cell, and so the export, keeps the English title.
std::string columnTitleText(std::string_view title);

// A data cell of the outcome's grid as shown, from the row's facts: the transaction grid's type, meter value and
// validity in the person's language ("1.234,57 kWh", "Ja"); any other cell, and any cell in English, as the grid
// holds it. The event grid's event types are the charger's own names and stay as the log's event codes name them.
std::string shownCellText(const CheckOutcome &outcome, int col, int row);

// "%0.2f kWh" of an energy in Wh as the language writes it: "1234.57 kWh" in English, "1.234,57 kWh" in German.
std::string meterValueText(double energyWh);

} // namespace logcheck
