/*
 * Turns a CheckOutcome into JSON in two ways that fit together. jsonReport builds the report's
 * frame as a json value with empty arrays, and the other public functions deliver the rows,
 * transactions and findings that belong in them, one element at a time, so that a long log need
 * not be held as one json tree. Rows and transactions go straight to a JsonWriter, which is given
 * the members in the order of their names, as nlohmann::json would sort them; a new member has to
 * be put in at its sorted place.
 */
#include "JsonReport.h"

#include "JsonText.h"

#include "decode/CellFormat.h"
#include "decode/TransactionRow.h"
#include "keyinfo/KeyDescription.h"
#include "present/VerdictText.h"

#include <algorithm>
#include <string_view>
#include <variant>

using namespace logcheck;

namespace {

using nlohmann::json;

// Null means that there was nothing to compare, which differs from "unreadable", where a
// comparison was asked for but gave no answer.
json keyCheckJson(const std::optional<KeyMatch> &keyCheck) {
    if (!keyCheck)
        return nullptr;
    switch (*keyCheck) {
    case KeyMatch::Same:
        return "confirmed";
    case KeyMatch::Different:
        return "differs";
    case KeyMatch::Unreadable:
        break;
    }
    return "unreadable";
}

} // namespace

namespace {

void writeOptionalInteger(JsonWriter &writer, std::string_view key, const std::optional<std::int64_t> &value) {
    if (value) {
        writeInteger(writer, key, *value);
    } else {
        writer.key(key);
        writer.null();
    }
}

void writeTransactionFields(JsonWriter &writer, const CheckOutcome &outcome, int row, const TransactionFacts &fact) {
    const auto text = [&](std::string_view key, TransactionField field) {
        writer.key(key);
        writer.text(outcome.field(field, row));
    };
    // Members in the order of their names, as nlohmann::json sorts them.
    writer.beginObject();
    text("channel", TransactionField::Channel);
    if (fact.energy) {
        // The variant's own integer type is handed on to writeInteger, so the amount does not pass
        // through a double and lose digits.
        std::visit([&](auto wattHours) { writeInteger(writer, "energyWh", wattHours); }, fact.energy->exactWattHours);
    } else {
        writer.key("energyWh");
        writer.null();
    }
    writer.key("errorCode");
    // Written as an unsigned 32-bit number: a code held as -1 comes out as 4294967295.
    writer.unsignedInteger(static_cast<std::uint32_t>(fact.errorCode));
    text("identification", TransactionField::Identification);
    // A negative reading stands for none and becomes null; 0 is a real reading and is written.
    writeOptionalInteger(writer, "readingWh",
                         fact.readingWh >= 0 ? std::optional<std::int64_t>(fact.readingWh) : std::nullopt);
    writer.key("sequence");
    writer.unsignedInteger(static_cast<std::uint32_t>(fact.sequence));
    text("time", TransactionField::Date);
    text("transactionId", TransactionField::TransactionId);
    writer.key("type");
    // Only the types 1 to 3 are given as numbers. For another value this member is null, while
    // typeText still carries the cell's text.
    if (fact.type >= 1 && fact.type <= 3)
        writer.integer(fact.type);
    else
        writer.null();
    text("typeText", TransactionField::Type);
    text("unitId", TransactionField::UnitId);
    // A transaction row's flag is its validity code.
    writer.key("validity");
    writer.unsignedInteger(outcome.flags.get(row));
    writer.endObject();
}

void writeEventFields(JsonWriter &writer, const CheckOutcome &outcome, int row, const EventFacts &fact) {
    writer.beginObject();
    writer.key("eventType");
    writer.text(outcome.field(EventField::Type, row));
    writer.key("number");
    // A negative sequence means that the event has no number; 0 is written as a number.
    if (fact.sequence >= 0)
        writer.integer(fact.sequence);
    else
        writer.null();
    writer.key("text");
    writer.text(outcome.field(EventField::Info, row));
    writer.key("time");
    writer.text(outcome.field(EventField::Date, row));
    writer.endObject();
}

// A filled row's element; a row the run left empty has none.
void writeRow(JsonWriter &writer, const CheckOutcome &outcome, int row) {
    if (!outcome.isFilled(row))
        return;
    // A run the verifier did not finish proves no row: a row it may not have reached is never called passed.
    const bool passed = outcome.passed(row) && !outcome.incomplete();
    const TransactionFacts *fact = outcome.transactionFactsOf(row);
    writer.beginObject();
    // The facts decide the shape of the fields: a transaction's, an event's, or no "fields" member
    // at all when the row has neither.
    if (fact) {
        writer.key("fields");
        writeTransactionFields(writer, outcome, row, *fact);
    } else if (const EventFacts *event = outcome.eventFactsOf(row)) {
        writer.key("fields");
        writeEventFields(writer, outcome, row, *event);
    }
    writer.key("passed");
    writer.boolean(passed);
    // This asks the outcome itself and not the local passed. In an incomplete run, a row that the
    // outcome counts as passed is written with "passed" false and without a reason, because none
    // was recorded against it.
    if (!outcome.passed(row)) {
        writer.key("reason");
        writer.text(outcome.reasons.englishOf(row));
    }
    if (const std::optional<RowRecord> record = outcome.records.row(row)) {
        writer.key("record");
        writeRecordJson(writer, *record, outcome.kind == LogKind::Transactions);
    }
    writer.key("row");
    writer.integer(row);
    if (fact) {
        writer.key("verdict");
        writer.text(validityText(outcome.flags.get(row)).view());
    }
    writer.endObject();
}

} // namespace

// Calls emit once for each filled row, starting at row 1. The element refers to the loop's row
// variable, so emit has to run it before returning and must not keep it for later.
void forEachRowWritten(const CheckOutcome &outcome, const std::function<void(const WriteElement &row)> &emit) {
    for (int row = 1; row < outcome.cells.rowCount(); ++row) {
        if (outcome.isFilled(row))
            emit([&](JsonWriter &writer) { writeRow(writer, outcome, row); });
    }
}

void writeRows(const CheckOutcome &outcome, const JsonEmit &emit) {
    // Element i is row i + 1, so a rowCount of 5 gives 4 elements, rows 1 to 4. Empty rows are
    // counted too, and writeRow writes nothing for them. Without max, a rowCount of 0 would turn
    // -1 into a huge size_t.
    const std::size_t rows = static_cast<std::size_t>(std::max(0, outcome.cells.rowCount() - 1));
    emit.writeEach(rows,
                   [&](std::size_t i, JsonWriter &writer) { writeRow(writer, outcome, static_cast<int>(i) + 1); });
}

namespace {

// The reading in kWh for people, as a double: 12345 Wh becomes 12.345. The exact integer stands in
// the Wh member written next to it.
void writeKilowattHours(JsonWriter &writer, std::string_view key, const std::optional<std::int64_t> &wattHours) {
    writer.key(key);
    if (wattHours)
        writer.value(json(static_cast<double>(*wattHours) / 1000.0));
    else
        writer.null();
}

// Row 0 stands for no such row and becomes null, as transaction and event rows start at 1.
void writeRowNumber(JsonWriter &writer, std::string_view key, int row) {
    writer.key(key);
    if (row == 0)
        writer.null();
    else
        writer.integer(row);
}

// A transaction's members, in the order of their names.
void writeTransaction(JsonWriter &writer, const TransactionSummary &t) {
    writer.beginObject();
    writer.key("averagePowerW");
    if (t.averagePowerW)
        writer.value(json(*t.averagePowerW));
    else
        writer.null();
    writer.key("channel");
    writer.text(t.channel);
    writeRowNumber(writer, "commitRow", t.commitRow);
    writer.key("complete");
    writer.boolean(t.complete);
    writer.key("durationSeconds");
    if (t.durationSeconds)
        writer.integer(*t.durationSeconds);
    else
        writer.null();
    writer.key("end");
    writer.text(t.endTime);
    writeKilowattHours(writer, "endReadingKwh", t.endReadingWh);
    writeOptionalInteger(writer, "endReadingWh", t.endReadingWh);
    // True when the energy was reckoned from a start row borrowed from elsewhere; the report tells
    // only that this happened, not which row it was.
    writer.key("energyFromOtherStart");
    writer.boolean(t.borrowedStartRow.has_value());
    writeOptionalInteger(writer, "energyWh", t.energyWh);
    writer.key("id");
    writer.text(t.id);
    writer.key("identification");
    writer.text(t.identification);
    writer.key("rows");
    writer.beginArray();
    for (const int row : t.rows)
        writer.integer(row);
    writer.endArray();
    writer.key("start");
    writer.text(t.startTime);
    writeKilowattHours(writer, "startReadingKwh", t.startReadingWh);
    writeOptionalInteger(writer, "startReadingWh", t.startReadingWh);
    writeRowNumber(writer, "startRow", t.startRow);
    writer.endObject();
}

} // namespace

// Like forEachRowWritten, but without a filter: every transaction of the outcome is emitted, in
// the outcome's order.
void forEachTransactionWritten(const CheckOutcome &outcome,
                               const std::function<void(const WriteElement &transaction)> &emit) {
    for (const TransactionSummary &transaction : outcome.transactions)
        emit([&](JsonWriter &writer) { writeTransaction(writer, transaction); });
}

void writeTransactions(const CheckOutcome &outcome, const JsonEmit &emit) {
    emit.writeEach(outcome.transactions.size(),
                   [&](std::size_t i, JsonWriter &writer) { writeTransaction(writer, outcome.transactions[i]); });
}

// The finding's json is a temporary that ends with the call, so an emit that wants to keep it must
// copy it. The row numbers are passed beside it and are not a member of the object, which leaves
// their form to the caller.
void forEachFindingJson(const CheckOutcome &outcome,
                        const std::function<void(const nlohmann::json &finding, std::span<const int> rows)> &emit) {
    for (const Finding &finding : outcome.findings)
        emit({{"kind", finding.kind == Finding::Kind::Problem ? "problem" : "note"},
              {"code", finding.code},
              {"text", finding.english}},
             finding.rows);
}

// Builds everything except the elements of "rows", "findings" and "transactions". These stay empty
// arrays here, so the members exist even when nothing is added to them.
nlohmann::json jsonReport(const CheckOutcome &outcome) {
    json report;
    report["format"] = "sealreport";
    report["version"] = 2;
    // Size and digest start as null, so both members are present even when no digest is filled in
    // below.
    report["file"] = {{"size", nullptr}, {"sha256", nullptr}};
    putText(report["file"], "name", outcome.file.name);
    // A log read from standard input has no file to name with a digest.
    const std::optional<FileDigest> &digest = outcome.file.digest;
    if (digest && outcome.file.name != "-") {
        report["file"]["size"] = digest->size;
        report["file"]["sha256"] = digest->sha256;
    }
    report["kind"] = logKindCode(outcome.kind);

    // Set first so that a log without a key still has the member, as null.
    report["key"] = nullptr;
    if (outcome.key)
        report["key"] = {{"kind", outcome.key->kind}, {"fingerprint", outcome.key->fingerprint}};
    // Whether the log's key is the one the person gave: null when none was given.
    report["keyCheck"] = keyCheckJson(outcome.keyCheck);
    const ResultCaption &caption = outcome.caption;
    report["caption"] = {{"text", caption.text()},
                         {"colour", caption.colour() == CaptionColour::Green ? "green" : "red"},
                         {"incomplete", caption.incomplete()}};
    // Added beside the fields of version 1, which keep their meaning.
    const CheckVerdict &verdict = outcome.verdict;
    // The wording is fixed to English, so the report's text does not change with the language of
    // the program.
    report["verdict"] = {{"word", verdictWordText(verdict, Wording::English)},
                         {"problems", verdict.problems},
                         {"headline", verdictHeadlineText(verdict, Wording::English)},
                         {"passed", verdict.passed()}};
    report["counts"] = {
        {"rows", outcome.counts.rows}, {"passed", outcome.counts.passed}, {"failed", outcome.counts.failed()}};
    report["rows"] = json::array();
    // The one signature over an event log's rows, which each row's record shares.
    if (outcome.kind == LogKind::Events)
        putText(report, "eventSignature", outcome.records.eventSignature());

    report["findings"] = json::array();
    report["transactions"] = json::array();
    return report;
}
