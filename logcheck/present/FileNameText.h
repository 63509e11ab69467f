#pragma once

#include <string>
#include <string_view>

namespace logcheck {

// The first names the save dialogs offer for what is written of a log, beside the log under its own name, in the
// person's language (German "/logs/day-Prüfbericht.pdf"); the grid's export, which stays English, keeps the log's
// name alone.

// The log's path without its extension: "/logs/day.log" gives "/logs/day". A leading dot starts a hidden file's
// name, not its extension.
std::string logPathStem(std::string_view logPath);

// The grid's export: "/logs/day.csv".
std::string exportFileName(std::string_view logPath);

// The transactions' export: "/logs/day-transactions.csv"; "/logs/transactions-summary.csv" for a log whose name
// ends in the word already.
std::string transactionsFileName(std::string_view logPath);

// The evidence report: "/logs/day-report.pdf"; "report.pdf" in the log's folder for a name that is only an
// extension or empty.
std::string reportFileName(std::string_view logPath);

} // namespace logcheck
