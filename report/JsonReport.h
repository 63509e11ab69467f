#pragma once

#include "CheckVerdict.h"
#include "FileDigest.h"
#include "TableView.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The machine-readable report of one run, format version 1 (the README describes every field): the file,
// the log kind, the key, the caption, the check's verdict, the counts, every row's verdict with its reason, and the
// findings.
// The file's size and digest are null for a log read from standard input.
nlohmann::json jsonReport(const std::string &fileName, const std::optional<FileDigest> &digest, const TableView &view,
                          const CheckVerdict &verdict);
