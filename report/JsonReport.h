#pragma once

#include "FileDigest.h"
#include "TableView.h"

#include <nlohmann/json.hpp>

#include <string>

// The machine-readable report of one run, format version 1 (the README describes every field): the file,
// the log kind, the key, the caption, the counts, every row's verdict with its reason, and the findings.
nlohmann::json jsonReport(const std::string &fileName, const FileDigest &digest, const TableView &view);
