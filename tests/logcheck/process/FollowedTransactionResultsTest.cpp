// out.log decoded while the verifier writes it: whatever the pieces it comes in and however they fall between two
// looks, the rows, their verdicts, facts and reasons are those of the whole file decoded after the run, and a file
// that cannot be taken for the one followed is left to be read whole.

#include "process/FollowedTransactionResults.h"
#include "TestSupport.h"

#include "files/ExchangeFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

using namespace logcheck;

namespace {

using testsupport::TempDir;

// Result lines of every kind a run writes: starts, status updates and commits that verified, one that did not, a copy
// of a verified record, unreadable readings, empty lines, and the missing-sequence lines at the end.
std::string resultFile(int records) {
    std::string out;
    for (int i = 1; i <= records; ++i) {
        const int type = (i - 1) % 3 + 1;
        const std::string data = std::to_string(type) + "/2026-11-30T08:00:00Z/KV42-0017/1/04A1B2C3D4/T" +
                                 std::to_string(i / 3) + "/" + (i % 97 == 0 ? "x" : std::to_string(1000 + i)) + "Wh/" +
                                 std::to_string(i % 211 == 0 ? i - 1 : i) + "/0";
        if (i % 53 == 0)
            out += data + ",ERROR\r\n";
        else if (i % 389 == 0)
            out += "\n";
        else
            out += data + ",OK\n";
    }
    out += "2/2026-11-30T08:00:00Z/KV42-0017/1/04A1B2C3D4/T9/1009Wh/53/0,MISSING SEQUENCE\n";
    out += "3/2026-11-30T08:00:00Z/KV42-0017/1/04A1B2C3D4/T9/1010Wh/54/0,MISSING SEQUENCE";
    return out;
}

void append(const std::string &path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

void expectSameResults(const TransactionResults &followed, const TransactionResults &whole) {
    ASSERT_EQ(followed.resultLines, whole.resultLines);
    ASSERT_EQ(followed.rows.lastRow(), whole.rows.lastRow());
    EXPECT_EQ(followed.errorCount, whole.errorCount);
    EXPECT_EQ(followed.facts.size(), whole.facts.size());
    for (int row = 1; row <= whole.rows.lastRow(); ++row) {
        ASSERT_EQ(followed.rows.verdict(row), whole.rows.verdict(row)) << "row " << row;
        ASSERT_EQ(followed.reasons.englishOf(row), whole.reasons.englishOf(row)) << "row " << row;
        for (int col = 0; col < whole.rows.colCount(); ++col)
            ASSERT_EQ(followed.rows.cell(col, row), whole.rows.cell(col, row)) << "row " << row << " col " << col;
        const TransactionFacts &a = followed.facts[static_cast<std::size_t>(row - 1)];
        const TransactionFacts &b = whole.facts[static_cast<std::size_t>(row - 1)];
        ASSERT_EQ(a.recordedSequence, b.recordedSequence) << "row " << row;
        ASSERT_EQ(a.readingWh, b.readingWh) << "row " << row;
    }
}

TEST(FollowedTransactionResults, SameRowsAsTheWholeFileDecodedAfterTheRun) {
    const std::string bytes = resultFile(3000);
    for (const unsigned seed : {1u, 2u, 3u}) {
        TempDir dir;
        const ExchangeFolder folder = ExchangeFolder::open(dir.path());
        const std::optional<LayoutProblem> layout =
            seed == 3 ? std::optional(LayoutProblem::KeyNotAsRead) : std::nullopt;
        FollowedTransactionResults followed(folder, layout, 0, 3000);
        // Pieces of every size, cut anywhere (inside a CR LF too), some written while the thread looks.
        std::mt19937 random(seed);
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t size = std::min<std::size_t>(bytes.size() - at, random() % 9000 + 1);
            append(dir.file("out.log"), std::string_view(bytes).substr(at, size));
            at += size;
            if (random() % 4 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 15));
        }
        std::optional<FollowedTransactionResults::Finished> finished = followed.finish();
        ASSERT_TRUE(finished) << "seed " << seed;
        const LineStore whole = folder.readResultFile("out.log");
        ASSERT_EQ(finished->outLog.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(finished->outLog[i], whole[i]) << "line " << i;
        expectSameResults(finished->results, decodeTransactionResults(whole, layout, 0));
    }
}

TEST(FollowedTransactionResults, AFileSwappedDuringTheRunIsLeftToBeReadWhole) {
    TempDir dir;
    const ExchangeFolder folder = ExchangeFolder::open(dir.path());
    FollowedTransactionResults followed(folder, std::nullopt, 0, 2);
    append(dir.file("out.log"), "1/2026-11-30T08:00:00Z/KV42-0017/1/04A1B2C3D4/T1/1000Wh/1/0,OK\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    append(dir.file("swapped"), "1/2026-11-30T08:00:00Z/KV42-0017/1/04A1B2C3D4/T1/1000Wh/1/0,ERROR\n");
    std::filesystem::rename(dir.file("swapped"), dir.file("out.log"));
    EXPECT_FALSE(followed.finish());
}

} // namespace
