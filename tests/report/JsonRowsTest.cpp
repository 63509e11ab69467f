// The rows of the JSON report written straight to their bytes are the bytes of nlohmann::json's dump of the same
// rows made here as JSON values, member by member as the report's format describes them, for signed logs whose
// fields hold what JSON must escape or cannot hold (quotes, control characters, bytes that are no UTF-8), readings
// beyond 2^53 and beyond any integer, fields that are no numbers, fields the grid does not show, and rows that fail
// for their own reasons; likewise the transactions they make.
#include "JsonReport.h"
#include "JsonText.h"

#include "files/FileDigest.h"
#include "files/LogFile.h"
#include "files/ProgramPath.h"
#include "process/ProcessRun.h"

#include "TestSupport.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"

#include "decode/CellFormat.h"
#include "present/VerdictText.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using namespace logcheck;
using namespace testsupport;

namespace {

using nlohmann::json;

// The report's elements as JSON values, built from the outcome as the format describes them.

json optionalNumber(const std::optional<std::int64_t> &value) {
    // An absent value becomes an explicit null, so the member stays in the object and the written
    // bytes must name it too.
    return value ? json(*value) : json(nullptr);
}

// Members may be set here in any order: nlohmann::json keeps an object's keys sorted, and its dump
// lists them that way. The written bytes therefore have to follow the sorted order of the names,
// not the order of these statements.
json recordJson(const RowRecord &record, bool transactionRecord) {
    json object = json::object();
    putText(object, "data", record.data);
    // An event log has one signature for all its rows, given once beside them.
    if (transactionRecord) {
        putText(object, "signature", record.signature);
        putText(object, "resultLine", record.resultLine);
        object["sequence"] = record.sequence;
        json unshown = json::array();
        // Fields are counted from 0 here and from 1 in the report, so index 10 is given as field
        // 11. A record with nothing past the shown fields still gets the member, as an empty
        // array.
        for (std::size_t field = shownRecordFields; field < record.fields.size(); ++field) {
            json entry = {{"field", field + 1}};
            putText(entry, "text", record.fields[field]);
            unshown.push_back(std::move(entry));
        }
        object["unshownFields"] = std::move(unshown);
    }
    return object;
}

json transactionFieldsJson(const CheckOutcome &outcome, int row, const TransactionFacts &fact) {
    const auto text = [&](TransactionField field) { return std::string(outcome.field(field, row)); };
    // A type outside 1 to 3 is given as null, while typeText still holds the cell's text. The
    // casts wrap a negative value to 32 bits unsigned: -1 would be given as 4294967295. Both
    // energy members start as null and are replaced below only if there is a value.
    json fields = {{"type", fact.type >= 1 && fact.type <= 3 ? json(fact.type) : json(nullptr)},
                   {"typeText", text(TransactionField::Type)},
                   {"time", text(TransactionField::Date)},
                   {"unitId", text(TransactionField::UnitId)},
                   {"channel", text(TransactionField::Channel)},
                   {"identification", text(TransactionField::Identification)},
                   {"transactionId", text(TransactionField::TransactionId)},
                   {"readingWh", nullptr},
                   {"energyWh", nullptr},
                   {"sequence", static_cast<std::uint32_t>(fact.sequence)},
                   {"errorCode", static_cast<std::uint32_t>(fact.errorCode)},
                   {"validity", outcome.flags.get(row)}};
    if (fact.readingWh >= 0)
        putInteger(fields, "readingWh", fact.readingWh);
    // exactWattHours is a variant. The generic lambda passes on whichever alternative it holds in
    // its own type, so nothing is narrowed to a common type on the way to putInteger.
    if (fact.energy)
        std::visit([&](auto wattHours) { putInteger(fields, "energyWh", wattHours); }, fact.energy->exactWattHours);
    return fields;
}

json eventFieldsJson(const CheckOutcome &outcome, int row, const EventFacts &fact) {
    const auto text = [&](EventField field) { return std::string(outcome.field(field, row)); };
    // A negative sequence gives a null number; 0 is a number like others.
    return {{"number", fact.sequence >= 0 ? json(fact.sequence) : json(nullptr)},
            {"time", text(EventField::Date)},
            {"eventType", text(EventField::Type)},
            {"text", text(EventField::Info)}};
}

// Every filled row; a run the verifier did not finish passes none.
std::vector<json> rowsJson(const CheckOutcome &outcome) {
    std::vector<json> rows;
    // Counting starts at row 1, and a row that is not filled is skipped without renumbering the
    // rest, so "row" remains the row's number in the grid.
    for (int row = 1; row < outcome.cells.rowCount(); ++row) {
        if (!outcome.isFilled(row))
            continue;
        json entry = {{"row", row}, {"passed", outcome.passed(row) && !outcome.incomplete()}};
        // A row has transaction facts, event facts or neither; with neither, the entry gets no
        // "fields" member at all. Only transaction rows carry a verdict.
        if (const TransactionFacts *fact = outcome.transactionFactsOf(row)) {
            entry["verdict"] = std::string(validityText(outcome.flags.get(row)).view());
            entry["fields"] = transactionFieldsJson(outcome, row, *fact);
        } else if (const EventFacts *event = outcome.eventFactsOf(row)) {
            entry["fields"] = eventFieldsJson(outcome, row, *event);
        }
        // The reason depends on the row's own result alone. In an incomplete run a row that passed
        // its own check is given with passed false and without a reason.
        if (!outcome.passed(row))
            entry["reason"] = outcome.reasons.englishOf(row);
        if (const std::optional<RowRecord> record = outcome.records.row(row))
            entry["record"] = recordJson(*record, outcome.kind == LogKind::Transactions);
        rows.push_back(std::move(entry));
    }
    return rows;
}

std::vector<json> transactionsJson(const CheckOutcome &outcome) {
    std::vector<json> transactions;
    for (const TransactionSummary &t : outcome.transactions) {
        // Row 0 stands for no such row and becomes null. The kWh readings are divided as doubles,
        // so 2250 Wh gives 2.25, and they are null whenever their Wh reading is.
        json object = {
            {"id", t.id},
            {"channel", t.channel},
            {"identification", t.identification},
            {"rows", t.rows},
            {"startRow", t.startRow == 0 ? json(nullptr) : json(t.startRow)},
            {"commitRow", t.commitRow == 0 ? json(nullptr) : json(t.commitRow)},
            {"start", t.startTime},
            {"end", t.endTime},
            {"durationSeconds", optionalNumber(t.durationSeconds)},
            {"startReadingWh", optionalNumber(t.startReadingWh)},
            {"endReadingWh", optionalNumber(t.endReadingWh)},
            {"startReadingKwh",
             t.startReadingWh ? json(static_cast<double>(*t.startReadingWh) / 1000.0) : json(nullptr)},
            {"endReadingKwh", t.endReadingWh ? json(static_cast<double>(*t.endReadingWh) / 1000.0) : json(nullptr)},
            {"energyWh", optionalNumber(t.energyWh)},
            {"averagePowerW", t.averagePowerW ? json(*t.averagePowerW) : json(nullptr)},
            {"complete", t.complete},
            {"energyFromOtherStart", t.borrowedStartRow.has_value()}};
        // The Wh values that are present are set a second time through putInteger, as the readings
        // of the rows are; absent ones keep the null from above.
        for (const auto &[key, value] : {std::pair{"startReadingWh", t.startReadingWh},
                                         std::pair{"endReadingWh", t.endReadingWh}, std::pair{"energyWh", t.energyWh}})
            if (value)
                putInteger(object, key, *value);
        transactions.push_back(std::move(object));
    }
    return transactions;
}

struct LogCase {
    const char *name;
    bool eventLog;
    sealsign::LogOptions options;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LogCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const LogCase &c, std::ostream *out) {
    *out << c.name;
}

sealsign::LogOptions edits(std::vector<sealsign::FieldEdit> edits) {
    sealsign::LogOptions options;
    options.edits = std::move(edits);
    return options;
}

// Records are counted from 0: damage({1}, {3}) changes the second record and drops the fourth.
sealsign::LogOptions damage(std::vector<std::size_t> flip, std::vector<std::size_t> drop) {
    sealsign::LogOptions options;
    options.damage.flip = std::move(flip);
    options.damage.drop = std::move(drop);
    return options;
}

// 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, and
// 99999999999999999999 is above 2^64. Among the texts, "\xc3\xa4" is whole UTF-8, which the ASCII
// form must escape, while "T\xc3" ends inside a character.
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

// Both sides are made from one outcome, so a difference lies in the writing of the report or in
// the functions above, not in the check of the log.
TEST_P(JsonRows, WrittenRowsAreTheDumpOfTheRows) {
    const LogCase &c = GetParam();
    const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    const std::string log = c.eventLog
                                ? sealsign::eventLog(key, sealsign::sampleEvents(6), c.options)
                                : sealsign::transactionLog(key, sealsign::sampleTransactionRecords(6), c.options);
    TempDir dir;
    writeFile(dir.file("charger.log"), log);
    // The path must be set before processLoadedLog runs; it is cleared afterwards so that it does
    // not carry over to later tests in the process.
    setOwnExecutablePathForTesting(binDir() + "/sealview");
    FileDigest digest;
    // The digest is filled in during loading and handed on with the file's name below, so loading
    // comes first.
    LineStore lines = loadLogFile(dir.file("charger.log"), &digest);
    ProcessView quiet;
    const CheckOutcome outcome = processLoadedLog(lines, quiet, dir.path(), {"charger.log", digest});
    setOwnExecutablePathForTesting(std::nullopt);

    const std::vector<json> rows = rowsJson(outcome);
    // Two empty lists would compare equal and prove nothing. For the same reason transactions must
    // be present for a transaction log, and absent for an event log.
    ASSERT_FALSE(rows.empty());
    const std::vector<json> transactions = transactionsJson(outcome);
    ASSERT_EQ(transactions.empty(), c.eventLog);
    // An indent of -1 is nlohmann's compact form on one line, 2 its form with line breaks; each is
    // tried with and without escaping of non-ASCII characters.
    for (const int indent : {-1, 2})
        for (const bool ascii : {false, true}) {
            SCOPED_TRACE(testing::Message() << "indent " << indent << ", ascii " << ascii);
            // Each element gets a string and a writer of its own. The string is taken while the
            // writer still exists, so the element's bytes must be complete once element returns.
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
            // The replace handler puts U+FFFD for bytes that are no UTF-8. With the default
            // handler dump would throw on the cases that hold such bytes.
            const auto dumps = [&](const std::vector<json> &values) {
                std::vector<std::string> dumped;
                for (const json &value : values)
                    dumped.push_back(value.dump(indent, ' ', ascii, json::error_handler_t::replace));
                return dumped;
            };
            // Comparing whole vectors checks the number and order of the elements as well as their
            // bytes.
            EXPECT_EQ(writtenBy(forEachRowWritten), dumps(rows));
            EXPECT_EQ(writtenBy(forEachTransactionWritten), dumps(transactions));
        }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Logs, JsonRows, testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
