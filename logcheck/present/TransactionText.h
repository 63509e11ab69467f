#pragma once

#include "transactions/Transactions.h"

#include <string>
#include <vector>

namespace logcheck {

// The texts of one transaction as a table row shows it to a person, a column each: id, channel, identification,
// start, end, duration, start and end reading, energy, rows, average power, complete.
std::vector<std::string> transactionCells(const TransactionSummary &transaction);

// The transactions for a spreadsheet: a title line, then one line per transaction, ';'-separated like the grid's
// export. Numbers are plain (Wh, W, seconds) and the words English in every language; a value that is not known
// is "unknown".
std::vector<std::string> transactionExportLines(const std::vector<TransactionSummary> &transactions);

} // namespace logcheck
