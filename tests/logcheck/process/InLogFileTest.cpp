// in.log written straight from the loaded lines holds the bytes of the decoders' in.log lines, each followed
// by LF, and the count of records the verifier will check.
#include "process/InLogFile.h"

#include "files/FileBytes.h"
#include "files/LineList.h"
#include "files/LineStore.h"

#include "InLogLines.h"
#include "decode/EventLog.h"
#include "decode/TransactionLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace logcheck;

namespace {

// A fresh folder for the file, removed afterwards.
class InLogFile : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "in_log_test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string inLog() const { return (m_folder / "in.log").string(); }

private:
    std::filesystem::path m_folder;
};

struct Log {
    const char *name;
    std::vector<std::string> loaded;
};

// Shapes that each branch treats differently: no record, blank records, a key line ending at a NUL byte,
// lines that still hold line ends, an empty record.
const Log logs[] = {
    {"no key line", {"Transactions"}},
    {"no record line", {"Transactions", "KEY,"}},
    {"records, blank ones too", {"Transactions", "KEY,", "1/a,S1", "", " \t", "2/b,S2"}},
    {"blank key line", {"Transactions", " ", "", "x", "\t"}},
    {"key line ending at a NUL byte", {"Transactions", std::string(" \0KEY,", 6), "1/a,S1"}},
    {"lines that still hold line ends", {"EventLog2", "K,\r\n", "D1/1/60/T1\r", "\n", ",S"}},
    {"empty record", {"EventLog2", "", "", ""}},
};

} // namespace

TEST_F(InLogFile, TransactionInLogAsTheDecoderMakesIt) {
    for (const Log &log : logs) {
        SCOPED_TRACE(log.name);
        // The same lines as the packed store a loaded log comes in, and as strings.
        const LineStore store(log.loaded);
        const std::vector<std::string> expected = transactionInLogLines(log.loaded);
        EXPECT_EQ(saveTransactionInLog(inLog(), store), expectedResultLines(expected));
        EXPECT_EQ(readFileBytes(inLog()), joinLines(expected));
        EXPECT_EQ(transactionInLogBytes(store), joinLines(expected).size());
        // And from the count of the lines with the first two alone, as a log is outlined before it is loaded.
        const std::vector<std::string> firstTwo(
            log.loaded.begin(), log.loaded.begin() + std::min<std::ptrdiff_t>(2, std::ssize(log.loaded)));
        const LineCount count{store.size(), store.textBytes(), LineStore(LineSpan(firstTwo))};
        EXPECT_EQ(transactionInLogBytes(count), joinLines(expected).size());
    }
}

TEST_F(InLogFile, EventInLogAsTheDecoderMakesIt) {
    for (const Log &log : logs) {
        SCOPED_TRACE(log.name);
        const std::vector<std::string> expected = eventInLogLines(log.loaded);
        EXPECT_EQ(saveEventInLog(inLog(), LineStore(log.loaded)), expected.empty());
        EXPECT_EQ(readFileBytes(inLog()), joinLines(expected));
    }
}

// An event log's exit status 0 counts only when out.log is one result line about exactly the joined event
// lines: a verifier that skipped its line (a NUL before the key) also exits 0, and writes nothing.
TEST_F(InLogFile, OutLogIsOneResultAboutTheJoinedEvents) {
    const std::vector<std::string> loaded = {"E", "KEY,", "2026-12-01T07:00:03Z/1/1/a", "", "2026-12-01T07:00:04Z/2/1/b",
                                             ",SIG"};
    const FileDigest data = eventDataDigest(LineSpan(loaded));
    const std::string joined = "2026-12-01T07:00:03Z/1/1/a2026-12-01T07:00:04Z/2/1/b";
    const struct {
        const char *name;
        std::optional<std::string> outLog;
        bool about;
    } cases[] = {
        {"signature valid, number read", joined + ",OK\n", true},
        {"signature valid, no number where a transaction keeps it", joined + ",ERROR\n", true},
        {"nothing checked", std::string(), false},
        {"no out.log", std::nullopt, false},
        {"another text", joined.substr(1) + ",OK\n", false},
        {"a second result line", joined + ",OK\n" + joined + ",OK\n", false},
        {"the key refused", joined + ", PUBKEY ERROR\n", false},
        {"no line end", joined + ",OK", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string outLog = (std::filesystem::path(inLog()).parent_path() / "out.log").string();
        std::filesystem::remove(outLog);
        if (c.outLog)
            writeFileBytes(outLog, *c.outLog);
        EXPECT_EQ(outLogIsOneResultFor(outLog, data), c.about);
    }
}
