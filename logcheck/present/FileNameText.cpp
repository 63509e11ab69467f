/*
 * Derives the names offered for exports and reports from the log's path, keeping its folder.
 * logPathStem cuts the extension, and the other functions add an ending to that stem. These are
 * string operations only: no file is looked up, so a name may belong to a file that exists.
 */
#include "present/FileNameText.h"

#include "language/Language.h"

#include <algorithm>
#include <cctype>

namespace logcheck {

namespace {

// Without a slash the whole path is the name, so it starts at 0.
std::size_t nameStart(std::string_view logPath) {
    const std::size_t slash = logPath.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Whether a file's name ends in a word, whatever its letters' case ("Transactions" in "day-Transactions").
bool nameEndsWith(std::string_view path, std::string_view word) {
    const std::string_view name = path.substr(nameStart(path));
    // The length test comes first, as stepping back from the end by a longer word would leave the
    // name.
    return name.size() >= word.size() &&
           std::equal(word.begin(), word.end(), name.end() - static_cast<std::ptrdiff_t>(word.size()),
                      [](char a, char b) {
                          // tolower is undefined for negative values other than EOF, so each char
                          // goes through unsigned char.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

} // namespace

std::string logPathStem(std::string_view logPath) {
    const std::size_t dot = logPath.rfind('.');
    // The dot must lie inside the name: in "/logs.d/day" the last dot is at 5 and the name starts
    // at 8, so the path stays whole.
    if (dot != std::string_view::npos && dot > nameStart(logPath))
        return std::string(logPath.substr(0, dot));
    return std::string(logPath);
}

std::string exportFileName(std::string_view logPath) {
    return logPathStem(logPath) + ".csv";
}

std::string transactionsFileName(std::string_view logPath) {
    const std::string stem = logPathStem(logPath);
    // The stem ends where the name would start when the path is empty or ends in a slash. The word
    // then stands without its dash: "/logs/" gives "/logs/transactions.csv" in English.
    if (stem.size() == nameStart(logPath))
        return stem + tr("transactions") + ".csv";
    // A log that its name calls the transactions already: the export is their summary, not "transactions"
    // twice.
    if (nameEndsWith(stem, "transactions") || nameEndsWith(stem, tr("transactions")))
        return stem + tr("-summary.csv");
    return stem + tr("-transactions.csv");
}

std::string reportFileName(std::string_view logPath) {
    const std::string stem = logPathStem(logPath);
    if (stem.size() == nameStart(logPath))
        return stem + tr("report.pdf");
    return stem + tr("-report.pdf");
}

} // namespace logcheck
