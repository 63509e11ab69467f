// Numbers and names the outcome's words are made of: grouped row numbers and their ranges, and the first names of
// what is written beside a log.
#include "present/FileNameText.h"
#include "present/NumberWords.h"

#include "language/Language.h"

#include <gtest/gtest.h>

using namespace logcheck;

TEST(NumberWords, NumbersAndRangesAreGroupedByThousands) {
    EXPECT_EQ(groupedNumber(0), "0");
    EXPECT_EQ(groupedNumber(999), "999");
    EXPECT_EQ(groupedNumber(1000), "1,000");
    EXPECT_EQ(groupedNumber(199996), "199,996");
    EXPECT_EQ(groupedNumber(1234567), "1,234,567");
    EXPECT_EQ(rowRanges({1, 2, 3, 5, 999, 1000, 1001, 199996}),
              (std::vector<std::string>{"1–3", "5", "999–1,001", "199,996"}));
    EXPECT_TRUE(rowRanges({}).empty());
}

TEST(FileNameText, ReportFileNameFollowsTheLog) {
    EXPECT_EQ(reportFileName("/logs/day.log"), "/logs/day-report.pdf");
    EXPECT_EQ(reportFileName("/logs/day"), "/logs/day-report.pdf");
    EXPECT_EQ(reportFileName("/logs.d/day"), "/logs.d/day-report.pdf");
    EXPECT_EQ(reportFileName("/logs/.hidden"), "/logs/.hidden-report.pdf");
    EXPECT_EQ(reportFileName("day.tar.log"), "day.tar-report.pdf");
    EXPECT_EQ(reportFileName(""), "report.pdf");
    EXPECT_EQ(reportFileName("/logs/"), "/logs/report.pdf");
}

TEST(FileNameText, ExportsBesideTheLog) {
    EXPECT_EQ(exportFileName("/logs/day.log"), "/logs/day.csv");
    EXPECT_EQ(exportFileName("/logs.d/day"), "/logs.d/day.csv");
    EXPECT_EQ(exportFileName("/logs/.hidden"), "/logs/.hidden.csv");
    EXPECT_EQ(transactionsFileName("/logs/day.log"), "/logs/day-transactions.csv");
    EXPECT_EQ(transactionsFileName("day"), "day-transactions.csv");
}

// The names the report and the transactions' export propose, in the person's language, and never the word
// "transactions" twice; the grid's export stays English.
TEST(FileNameText, NamesInThePersonsLanguage) {
    const struct {
        const char *log;
        const char *transactionsEnglish;
        const char *transactionsGerman;
        const char *reportGerman;
    } cases[] = {
        {"/logs/day.log", "/logs/day-transactions.csv", "/logs/day-Transaktionen.csv", "/logs/day-Prüfbericht.pdf"},
        {"/logs/transactions.log", "/logs/transactions-summary.csv", "/logs/transactions-Übersicht.csv",
         "/logs/transactions-Prüfbericht.pdf"},
        {"/logs/KV42-Transactions.log", "/logs/KV42-Transactions-summary.csv", "/logs/KV42-Transactions-Übersicht.csv",
         "/logs/KV42-Transactions-Prüfbericht.pdf"},
        {"/logs/Tag-Transaktionen.log", "/logs/Tag-Transaktionen-transactions.csv",
         "/logs/Tag-Transaktionen-Übersicht.csv", "/logs/Tag-Transaktionen-Prüfbericht.pdf"},
        // A folder called so does not count: only the file's name.
        {"/transactions/day.log", "/transactions/day-transactions.csv", "/transactions/day-Transaktionen.csv",
         "/transactions/day-Prüfbericht.pdf"},
        {"/logs/", "/logs/transactions.csv", "/logs/Transaktionen.csv", "/logs/Prüfbericht.pdf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.log);
        EXPECT_EQ(transactionsFileName(c.log), c.transactionsEnglish);
        useLanguage(Language::German);
        EXPECT_EQ(transactionsFileName(c.log), c.transactionsGerman);
        EXPECT_EQ(reportFileName(c.log), c.reportGerman);
        EXPECT_EQ(exportFileName(c.log), logPathStem(c.log) + ".csv");
        useLanguage(Language::English);
    }
}
