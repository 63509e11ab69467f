// The common start of a run: which log kind the header line names.
#include "decode/LogKind.h"
#include "ShownCaption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logcheck;

// The line count is looked at before the words: a lone "Transactions log" is Empty, not
// Transactions. After that the words are searched anywhere in the header, without regard to ASCII
// case, and "transactions" wins wherever it stands. "transaction log" lacks the final s and stays
// Unknown.
TEST(LogKind, HeaderLineDecidesTheBranch) {
    const struct {
        std::vector<std::string> lines;
        LogKind kind;
    } cases[] = {
        {{"Transactions log", "K,"}, LogKind::Transactions},
        {{"TRANSACTIONS", "K,"}, LogKind::Transactions},
        {{"x-transactions-y", "K,"}, LogKind::Transactions},
        {{"EventLog2 export", "K,"}, LogKind::Events},
        {{"eventlog2", "K,", ",S"}, LogKind::Events},
        {{"eventlog2 transactions", "K,"}, LogKind::Transactions}, // both words: transactions first
        {{"TRANSACTIONS EVENTLOG2", "K,"}, LogKind::Transactions},
        {{"transaction log", "K,"}, LogKind::Unknown},
        {{"event log 2", "K,"}, LogKind::Unknown},
        {{"", ""}, LogKind::Unknown},
        {{"Tr\xC3\xA4nsactions", "K,"}, LogKind::Unknown}, // only ASCII letters fold
        {{"x", "transactions"}, LogKind::Unknown},         // only the header line is read
        {{"Transactions log"}, LogKind::Empty},
        {{}, LogKind::Empty},
    };
    for (const auto &c : cases) {
        // front() on an empty vector is undefined, and the last case has no line, so the trace
        // needs its own text for it.
        SCOPED_TRACE(c.lines.empty() ? "(no line)" : c.lines.front());
        EXPECT_EQ(logKind(c.lines), c.kind);
    }
}

TEST(LogKind, OnlyEmptyAndUnknownEndTheRunAtTheStart) {
    EXPECT_EQ(startCaption(LogKind::Empty), (ShownCaption{"Log is empty!", CaptionColour::Red}));
    EXPECT_EQ(startCaption(LogKind::Unknown), (ShownCaption{"Result: File format unknown", CaptionColour::Red}));
    // No caption means that the run goes on with the branch for this kind.
    EXPECT_EQ(startCaption(LogKind::Transactions), std::nullopt);
    EXPECT_EQ(startCaption(LogKind::Events), std::nullopt);
}
