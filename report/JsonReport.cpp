#include "JsonReport.h"

#include "JsonText.h"

#include "decode/CellFormat.h"
#include "decode/TransactionRow.h"
#include "keyinfo/KeyDescription.h"

#include <cstdlib>
#include <string_view>

using namespace logcheck;

namespace {

using nlohmann::json;

const char *kindName(std::optional<LogKind> kind) {
    if (!kind)
        return "unknown";
    switch (*kind) {
    case LogKind::Transactions:
        return "transactions";
    case LogKind::Events:
        return "events";
    case LogKind::Empty:
        return "empty";
    case LogKind::Unknown:
        break;
    }
    return "unknown";
}

// A number cell as the grid shows it ("%u"), as a number.
json numberCell(std::string_view text) {
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return nullptr;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFFu)
            return nullptr;
    }
    return text.empty() ? json(nullptr) : json(value);
}

json optionalNumber(const std::optional<std::int64_t> &value) {
    return value ? json(*value) : json(nullptr);
}

json transactionJson(const TransactionSummary &t) {
    json object = {{"id", t.id},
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
            {"startReadingKwh", t.startReadingWh ? json(static_cast<double>(*t.startReadingWh) / 1000.0) : json(nullptr)},
            {"endReadingKwh", t.endReadingWh ? json(static_cast<double>(*t.endReadingWh) / 1000.0) : json(nullptr)},
            {"energyWh", optionalNumber(t.energyWh)},
            {"averagePowerW", t.averagePowerW ? json(*t.averagePowerW) : json(nullptr)},
            {"complete", t.complete},
            {"energyFromOtherStart", t.borrowedStartRow.has_value()}};
    for (const auto &[key, value] : {std::pair{"startReadingWh", t.startReadingWh}, std::pair{"endReadingWh", t.endReadingWh},
                                     std::pair{"energyWh", t.energyWh}})
        if (value)
            putInteger(object, key, *value);
    return object;
}

} // namespace

nlohmann::json jsonReport(const CheckOutcome &view, const CheckVerdict &verdict, std::optional<KeyMatch> keyMatch) {
    json report;
    report["format"] = "sealreport";
    report["version"] = 2;
    report["file"] = {{"size", nullptr}, {"sha256", nullptr}};
    putText(report["file"], "name", view.file.name);
    // A log read from standard input has no file to name with a digest.
    const std::optional<FileDigest> &digest = view.file.digest;
    if (digest && view.file.name != "-") {
        report["file"]["size"] = digest->size;
        report["file"]["sha256"] = digest->sha256;
    }
    report["kind"] = kindName(view.kind);

    report["key"] = nullptr;
    if (view.key)
        report["key"] = {{"kind", view.key->kind}, {"fingerprint", view.key->fingerprint}};
    // Whether the log's key is the one the person gave: null when none was given.
    report["keyCheck"] = !keyMatch                        ? json(nullptr)
                         : *keyMatch == KeyMatch::Same      ? json("confirmed")
                         : *keyMatch == KeyMatch::Different ? json("differs")
                                                            : json("unreadable");
    const ResultCaption &caption = view.caption;
    report["caption"] = {{"text", caption.text},
                         {"colour", caption.colour == CaptionColour::Green ? "green" : "red"},
                         {"incomplete", isIncompleteCaption(caption)}};
    // Added beside the fields of version 1, which keep their meaning.
    report["verdict"] = {{"word", verdict.word()},
                         {"problems", verdict.problems},
                         {"headline", verdict.headline()},
                         {"passed", verdict.passed()}};
    // Each count walks the whole grid: once each.
    const int filled = view.filledRows();
    const int passed = view.passedRows();
    report["counts"] = {{"rows", filled}, {"passed", passed}, {"failed", filled - passed}};

    // Transaction rows carry a verdict, "Yes" or "No(n)" from their validity code; event rows have none.
    const CellTable &cells = view.cells;
    const bool verdictColumn = view.kind == LogKind::Transactions;
    const std::vector<TransactionFacts> &facts = view.transactionFacts;
    // The energy the grid shows, in Wh: from the latest start row above with a reading, -1 before any.
    std::int64_t startReading = -1;
    json rows = json::array();
    for (int row = 1; row < cells.rowCount(); ++row) {
        if (!view.isFilled(row))
            continue;
        const bool passed = view.flags.get(row) == 0;
        json entry = {{"row", row}, {"passed", passed}};
        const std::size_t index = static_cast<std::size_t>(row - 1);
        if (verdictColumn && index < facts.size()) {
            const TransactionFacts &fact = facts[index];
            entry["verdict"] = std::string(validityText(view.flags.get(row)).view());
            json energy = nullptr;
            if (fact.readingWh >= 0) {
                if (fact.type == 1) {
                    startReading = fact.readingWh;
                    energy = 0;
                } else if (fact.type != 2 && fact.type != 3) {
                    energy = fact.readingWh;
                } else if (energyLeavesInt64(fact.readingWh, startReading)) {
                    energy = static_cast<double>(fact.readingWh) - static_cast<double>(startReading);
                } else {
                    energy = fact.readingWh - startReading;
                }
            }
            entry["fields"] = {{"type", fact.type >= 1 && fact.type <= 3 ? json(fact.type) : json(nullptr)},
                               {"typeText", std::string(cells.cell(1, row))},
                               {"time", std::string(cells.cell(2, row))},
                               {"unitId", std::string(cells.cell(3, row))},
                               {"channel", std::string(cells.cell(4, row))},
                               {"identification", std::string(cells.cell(5, row))},
                               {"transactionId", std::string(cells.cell(6, row))},
                               {"readingWh", nullptr},
                               {"energyWh", energy},
                               {"sequence", static_cast<std::uint32_t>(fact.sequence)},
                               {"errorCode", numberCell(cells.cell(9, row))},
                               // A transaction row's flag is its validity code.
                               {"validity", view.flags.get(row)}};
            if (fact.readingWh >= 0)
                putInteger(entry["fields"], "readingWh", fact.readingWh);
            if (energy.is_number_integer())
                putInteger(entry["fields"], "energyWh", energy.get<std::int64_t>());
            else if (energy.is_number_float())
                putInteger(entry["fields"], "energyWh",
                           static_cast<std::uint64_t>(fact.readingWh) - static_cast<std::uint64_t>(startReading));
        } else if (view.kind == LogKind::Events) {
            entry["fields"] = {{"number", numberCell(cells.cell(0, row))},
                               {"time", std::string(cells.cell(1, row))},
                               {"eventType", std::string(cells.cell(2, row))},
                               {"text", std::string(cells.cell(3, row))}};
        }
        if (!passed)
            entry["reason"] = view.reasons.englishOf(row);
        if (const std::optional<RowRecord> record = view.records.row(row))
            entry["record"] = recordJson(*record, verdictColumn);
        rows.push_back(std::move(entry));
    }
    report["rows"] = std::move(rows);

    json findings = json::array();
    for (const Finding &finding : view.findings)
        findings.push_back({{"kind", finding.kind == Finding::Kind::Problem ? "problem" : "note"},
                            {"code", finding.code},
                            {"text", finding.english},
                            {"rows", finding.rows}});
    report["findings"] = std::move(findings);
    json transactions = json::array();
    for (const TransactionSummary &transaction : view.transactions)
        transactions.push_back(transactionJson(transaction));
    report["transactions"] = std::move(transactions);
    return report;
}
