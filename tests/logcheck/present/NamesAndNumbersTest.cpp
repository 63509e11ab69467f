// Numbers and names the outcome's words are made of: grouped row numbers and their ranges, and the first names of
// what is written beside a log.
#include "present/FileNameText.h"
#include "present/NumberWords.h"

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
