#pragma once

#include "audit/LogSummary.h"

#include <nlohmann/json.hpp>

#include <string>

// A folder audit's line for a log as sealreport writes it.

// The CSV header and one line, ';' between the fields as in the grid export, a field quoted when it must be.
std::string summaryCsvHeader();
std::string summaryCsvLine(const logcheck::LogSummary &summary);
// One JSON Lines object, fields named as the CSV's columns in camel case.
nlohmann::json summaryJson(const logcheck::LogSummary &summary);
