#pragma once

#include "PdfFlow.h"
#include "CellTable.h"
#include "FileDigest.h"
#include "Findings.h"
#include "KeyMatch.h"
#include "LogKind.h"
#include "ResultCaption.h"
#include "RowFlags.h"
#include "RowReason.h"
#include "Transactions.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

// Everything an evidence report says about one finished check, as the window or sealreport holds it after the
// run. The grid, the flags, the reasons and the findings are the run's own, not copies.
struct CheckRecord {
    std::string program; // name and version: "sealreport 2.0"
    std::time_t checkedAt = 0;
    std::string fileName;           // as the user named it
    std::optional<FileDigest> file; // of the bytes that were checked; none when not known
    std::optional<LogKind> kind;
    std::optional<std::string> keyLine; // none when the run ended before one
    std::optional<KeyConfirmation> keyConfirmation;
    ResultCaption caption;
    const CellTable &cells; // title row, then one row per record
    const RowFlagTable &flags;
    const RowReasons &reasons;
    const std::vector<Finding> &findings;
    // One per transaction of a transaction log; none when the run holds no such list.
    const std::vector<TransactionSummary> *transactions = nullptr;
    Paper paper = Paper::A4;
};
