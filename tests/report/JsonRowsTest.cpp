// The rows of the JSON report written straight to their bytes are the bytes of nlohmann::json's dump of the same
// rows made as JSON values, for signed logs whose fields hold what JSON must escape or cannot hold (quotes, control
// characters, bytes that are no UTF-8), readings beyond 2^53 and beyond any integer, fields that are no numbers,
// fields the grid does not show, and rows that fail for their own reasons; likewise the transactions they make.
#include "JsonReport.h"

#include "files/FileDigest.h"
#include "files/LogFile.h"
#include "files/ProgramPath.h"
#include "process/ProcessRun.h"

#include "TestSupport.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logcheck;
using namespace testsupport;

namespace {

using nlohmann::json;

struct LogCase {
    const char *name;
    bool eventLog;
    sealsign::LogOptions options;
};

void PrintTo(const LogCase &c, std::ostream *out) {
    *out << c.name;
}

sealsign::LogOptions edits(std::vector<sealsign::FieldEdit> edits) {
    sealsign::LogOptions options;
    options.edits = std::move(edits);
    return options;
}

sealsign::LogOptions damage(std::vector<std::size_t> flip, std::vector<std::size_t> drop) {
    sealsign::LogOptions options;
    options.damage.flip = std::move(flip);
    options.damage.drop = std::move(drop);
    return options;
}

const LogCase cases[] = {
    {"TransactionsAsSigned", false, {}},
    {"TransactionsChangedAndDropped", false, damage({1}, {3})},
    {"TransactionTexts", false,
     edits({{0, 5, "id \"q\" \\ \x01\x7f"}, {1, 5, "\xff\xfe"}, {2, 3, "KV\xc3\xa4-\xe2\x82\xac"}, {3, 6, "T\xc3"}})},
    {"TransactionNumbers", false,
     edits({{0, 7, "9007199254740993Wh"},
            {1, 7, "99999999999999999999Wh"},
            {2, 7, "x"},
            {3, 1, "7"},
            {4, 8, "-3"},
            {4, 9, "4294967295"}})},
    {"TransactionUnshownFields", false, edits({{0, 11, "extra \xff"}, {1, 10, "\"ten\""}})},
    {"EventsAsSigned", true, {}},
    {"EventsChanged", true, damage({1}, {})},
    {"EventTexts", true, edits({{0, 4, "text \"q\" \xfe\xff \x02"}, {1, 3, "\xc3\xbc"}, {2, 1, "x"}})},
};

class JsonRows : public testing::TestWithParam<LogCase> {};

TEST_P(JsonRows, WrittenRowsAreTheDumpOfTheRows) {
    const LogCase &c = GetParam();
    const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    const std::string log = c.eventLog
                                ? sealsign::eventLog(key, sealsign::sampleEvents(6), c.options)
                                : sealsign::transactionLog(key, sealsign::sampleTransactionRecords(6), c.options);
    TempDir dir;
    writeFile(dir.file("charger.log"), log);
    setOwnExecutablePathForTesting(binDir() + "/sealview");
    FileDigest digest;
    LineStore lines = loadLogFile(dir.file("charger.log"), &digest);
    ProcessView quiet;
    const CheckOutcome outcome = processLoadedLog(lines, quiet, dir.path(), {"charger.log", digest});
    setOwnExecutablePathForTesting(std::nullopt);

    std::vector<json> rows;
    forEachRowJson(outcome, [&](const json &row) { rows.push_back(row); });
    ASSERT_FALSE(rows.empty());
    std::vector<json> transactions;
    forEachTransactionJson(outcome, [&](const json &transaction) { transactions.push_back(transaction); });
    ASSERT_EQ(transactions.empty(), c.eventLog);
    for (const int indent : {-1, 2})
        for (const bool ascii : {false, true}) {
            SCOPED_TRACE(testing::Message() << "indent " << indent << ", ascii " << ascii);
            const auto writtenBy = [&](const auto &forEach) {
                std::vector<std::string> written;
                forEach(outcome, [&](const WriteElement &element) {
                    std::string bytes;
                    JsonWriter writer(bytes, indent, ascii);
                    element(writer);
                    written.push_back(std::move(bytes));
                });
                return written;
            };
            const auto dumps = [&](const std::vector<json> &values) {
                std::vector<std::string> dumped;
                for (const json &value : values)
                    dumped.push_back(value.dump(indent, ' ', ascii, json::error_handler_t::replace));
                return dumped;
            };
            EXPECT_EQ(writtenBy(forEachRowWritten), dumps(rows));
            EXPECT_EQ(writtenBy(forEachTransactionWritten), dumps(transactions));
        }
}

INSTANTIATE_TEST_SUITE_P(Logs, JsonRows, testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
