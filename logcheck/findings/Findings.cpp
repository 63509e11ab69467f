#include "Findings.h"

#include "EventTypeName.h"
#include "Timestamp.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

// The stable code of each kind of finding.
std::string codeOfKind(const std::string &kind) {
    static const std::map<std::string, std::string> codes = {
        {"logs with no record verifying", "no-record-verifies"},
        {"numbers written twice", "number-twice"},
        {"numbers out of order", "number-out-of-order"},
        {"missing numbers", "missing-numbers"},
        {"sequence limits", "sequence-limits"},
        {"readings that go down", "reading-down"},
        {"transaction IDs used twice", "transaction-id-twice"},
        {"transactions without commit", "commit-missing"},
        {"status updates outside a transaction", "status-outside-transaction"},
        {"transactions without start", "commit-without-start"},
        {"transaction energy", "transaction-energy"},
        {"time stamps that do not parse", "time-unreadable"},
        {"clocks set back", "clock-back"},
        {"events that matter for trust", "trust-event"},
    };
    const auto found = codes.find(kind);
    return found == codes.end() ? std::string("other") : found->second;
}

// Collects findings; of each kind the first findingsListedPerKind are kept one by one, and the rest are
// summed up at the end in one finding that names all their rows.
class FindingList {
public:
    void add(const std::string &kind, Finding::Kind severity, std::string text, std::vector<int> rows) {
        Overflow &overflow = m_overflow[kind];
        if (overflow.listed < findingsListedPerKind) {
            ++overflow.listed;
            m_findings.push_back({severity, std::move(text), std::move(rows), 1, codeOfKind(kind)});
            return;
        }
        overflow.severity = severity;
        ++overflow.more;
        overflow.rows.insert(overflow.rows.end(), rows.begin(), rows.end());
    }

    std::vector<Finding> take() && {
        for (auto &[kind, overflow] : m_overflow) {
            if (overflow.more == 0)
                continue;
            std::sort(overflow.rows.begin(), overflow.rows.end());
            std::string text =
                std::to_string(overflow.more) + " more " + kind + " (rows " + rowRangesText(overflow.rows) + ")";
            m_findings.push_back(
                {overflow.severity, std::move(text), std::move(overflow.rows), overflow.more, codeOfKind(kind)});
        }
        return std::move(m_findings);
    }

private:
    struct Overflow {
        std::size_t listed = 0;
        std::size_t more = 0;
        Finding::Kind severity = Finding::Kind::Problem;
        std::vector<int> rows;
    };
    std::vector<Finding> m_findings;
    std::map<std::string, Overflow> m_overflow;
};

std::string numberRange(std::int64_t first, std::int64_t last) {
    return first == last ? std::to_string(first) : std::to_string(first) + "\u2013" + std::to_string(last);
}

// Missing numbers first to last, and the rows that show the gap.
struct MissingRange {
    std::int64_t first;
    std::int64_t last;
    std::vector<int> rows;
};

// "Record numbers missing: 1043–1051 (9)", in the order of the numbers.
void addMissingRanges(FindingList &list, const std::string &what, std::vector<MissingRange> ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const MissingRange &a, const MissingRange &b) { return a.first < b.first; });
    for (MissingRange &range : ranges)
        list.add("missing numbers", Finding::Kind::Problem,
                 what + " missing: " + numberRange(range.first, range.last) + " (" +
                     std::to_string(range.last - range.first + 1) + ")",
                 std::move(range.rows));
}

// Time stamps that do not parse, and a clock that goes back from one row to the next that has one.
void addTimestampFindings(FindingList &list, const DecodedRows &rows, int dateColumn,
                          const std::vector<bool> &considered) {
    std::optional<std::int64_t> previous;
    int previousRow = 0;
    for (int row = 1; row <= rows.lastRow(); ++row) {
        if (!considered[static_cast<std::size_t>(row - 1)])
            continue;
        const std::string_view text = rows.cell(dateColumn, row);
        const std::optional<std::int64_t> time = parseTimestamp(text);
        if (!time) {
            list.add("time stamps that do not parse", Finding::Kind::Problem,
                     "The time stamp \"" + std::string(text) + "\" of row " + std::to_string(row) + " does not parse",
                     {row});
            continue;
        }
        if (previous && *time < *previous)
            list.add("clocks set back", Finding::Kind::Problem,
                     "The clock goes back from " + std::string(rows.cell(dateColumn, previousRow)) + " (row " +
                         std::to_string(previousRow) + ") to " + std::string(text) + " (row " + std::to_string(row) +
                         ")",
                     {previousRow, row});
        previous = time;
        previousRow = row;
    }
}

struct OpenTransaction {
    int startRow = 0;
    std::int64_t startReading = -1;
    bool open = false;
};

} // namespace

std::string kilowattHourText(std::int64_t wattHours) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f kWh", static_cast<double>(wattHours) / 1000.0);
    return text;
}

std::vector<Finding> transactionFindings(const TransactionResults &results) {
    FindingList list;
    const DecodedRows &rows = results.rows;
    const auto &facts = results.facts;
    const int lastRow = static_cast<int>(facts.size());
    // Only records whose signature verified speak for the charger; the others are red already. Of those,
    // the readings, transactions and clock are judged on the rows that passed, so that a copy or a reading
    // without its unit does not set off findings of its own.
    std::vector<bool> signedRecord(facts.size());
    std::vector<bool> passedRecord(facts.size());
    for (int row = 1; row <= lastRow; ++row) {
        const TransactionFacts &fact = facts[static_cast<std::size_t>(row - 1)];
        signedRecord[static_cast<std::size_t>(row - 1)] = fact.signatureVerified;
        passedRecord[static_cast<std::size_t>(row - 1)] = fact.signatureVerified && rows.verdict(row) == 0;
    }

    // Not one record verifying is no damage here and there: the whole log was signed by another key than the one
    // on its key line. Said first, since it explains every failed row.
    std::vector<int> unverified;
    bool anyVerified = false;
    for (int row = 1; row <= lastRow; ++row) {
        anyVerified = anyVerified || signedRecord[static_cast<std::size_t>(row - 1)];
        if (rows.verdict(row) == std::optional<std::uint8_t>(5))
            unverified.push_back(row);
    }
    if (!anyVerified && !unverified.empty()) {
        const std::size_t count = unverified.size();
        list.add("logs with no record verifying", Finding::Kind::Problem,
                 "No record's signature verifies with the key on the log's key line (" +
                     (count == 1 ? std::string("1 record") : std::to_string(count) + " records") +
                     "): the key line was likely replaced, or the records were signed by another key",
                 std::move(unverified));
    }

    // Sequence numbers: the gaps the verifier found, copies, and numbers out of order.
    std::vector<MissingRange> missing;
    std::unordered_map<std::int32_t, int> firstRowOf;
    std::optional<std::int32_t> previousNumber;
    int previousRow = 0;
    std::optional<std::int32_t> lowest;
    std::optional<std::int32_t> highest;
    for (int row = 1; row <= lastRow; ++row) {
        const TransactionFacts &fact = facts[static_cast<std::size_t>(row - 1)];
        // The verifier writes its missing-sequence lines in increasing order, one per number.
        if (fact.missingLine) {
            if (!missing.empty() && missing.back().last + 1 == fact.sequence) {
                missing.back().last = fact.sequence;
                missing.back().rows.push_back(row);
            } else {
                missing.push_back({fact.sequence, fact.sequence, {row}});
            }
        }
        if (!signedRecord[static_cast<std::size_t>(row - 1)])
            continue;
        // Copies and order by the number the verifier recorded, not by what the grid cell makes of the text.
        const std::int32_t number = fact.recordedSequence;
        const auto [first, isNew] = firstRowOf.try_emplace(number, row);
        if (!isNew)
            list.add("numbers written twice", Finding::Kind::Problem,
                     "Record number " + std::to_string(number) + " appears more than once (rows " +
                         std::to_string(first->second) + " and " + std::to_string(row) + ")",
                     {first->second, row});
        else if (previousNumber && number < *previousNumber)
            list.add("numbers out of order", Finding::Kind::Problem,
                     "Record number " + std::to_string(number) + " (row " + std::to_string(row) +
                         ") comes after number " + std::to_string(*previousNumber) + " (row " +
                         std::to_string(previousRow) + ")",
                     {previousRow, row});
        previousNumber = number;
        previousRow = row;
        lowest = std::min(lowest.value_or(number), number);
        highest = std::max(highest.value_or(number), number);
    }
    addMissingRanges(list, "Record numbers", std::move(missing));
    if (lowest)
        list.add("sequence limits", Finding::Kind::Note,
                 "Records cut off before number " + std::to_string(*lowest) + " or after number " +
                     std::to_string(*highest) + " cannot be detected: the numbers only show gaps between them",
                 {});

    // Meter readings per channel, and the transactions with their energy.
    std::unordered_map<std::string, std::pair<std::int64_t, int>> lastReading; // channel: reading, row
    std::map<std::string, OpenTransaction> transactions;                       // by transaction ID
    for (int row = 1; row <= lastRow; ++row) {
        if (!passedRecord[static_cast<std::size_t>(row - 1)])
            continue;
        const TransactionFacts &fact = facts[static_cast<std::size_t>(row - 1)];
        const std::string channel(rows.cell(4, row));
        const std::string id(rows.cell(6, row));
        if (fact.readingWh >= 0) {
            const auto [last, isNew] = lastReading.try_emplace(channel, fact.readingWh, row);
            if (!isNew) {
                if (fact.readingWh < last->second.first)
                    list.add("readings that go down", Finding::Kind::Problem,
                             "The meter reading on channel " + channel + " goes down from " +
                                 std::to_string(last->second.first) + " Wh (row " +
                                 std::to_string(last->second.second) + ") to " + std::to_string(fact.readingWh) +
                                 " Wh (row " + std::to_string(row) + ")",
                             {last->second.second, row});
                last->second = {fact.readingWh, row};
            }
        }

        OpenTransaction &transaction = transactions[id];
        switch (fact.type) {
        case 1:
            if (transaction.startRow != 0)
                list.add("transaction IDs used twice", Finding::Kind::Problem,
                         "Transaction ID " + id + " is used twice (starts at rows " +
                             std::to_string(transaction.startRow) + " and " + std::to_string(row) + ")",
                         {transaction.startRow, row});
            if (transaction.open)
                list.add("transactions without commit", Finding::Kind::Problem,
                         "Transaction " + id + " has no commit (start at row " + std::to_string(transaction.startRow) +
                             ")",
                         {transaction.startRow});
            transaction = {row, fact.readingWh, true};
            break;
        case 2:
            if (!transaction.open)
                list.add("status updates outside a transaction", Finding::Kind::Problem,
                         "Status update of transaction " + id + " outside a transaction (row " + std::to_string(row) +
                             ")",
                         {row});
            break;
        case 3:
            if (!transaction.open) {
                list.add("transactions without start", Finding::Kind::Problem,
                         "Transaction " + id + " has no start (commit at row " + std::to_string(row) + ")", {row});
            } else {
                if (transaction.startReading >= 0 && fact.readingWh >= 0)
                    list.add("transaction energy", Finding::Kind::Note,
                             "Transaction " + id + " on channel " + channel + ": " +
                                 kilowattHourText(fact.readingWh - transaction.startReading) + " (rows " +
                                 std::to_string(transaction.startRow) + "\u2013" + std::to_string(row) + ")",
                             {transaction.startRow, row});
                transaction.open = false;
            }
            break;
        default:
            break;
        }
    }
    std::vector<std::pair<int, std::string>> unfinished;
    for (const auto &[id, transaction] : transactions)
        if (transaction.open)
            unfinished.push_back({transaction.startRow, id});
    std::sort(unfinished.begin(), unfinished.end());
    for (const auto &[startRow, id] : unfinished)
        list.add("transactions without commit", Finding::Kind::Problem,
                 "Transaction " + id + " has no commit (start at row " + std::to_string(startRow) + ")", {startRow});

    addTimestampFindings(list, rows, 2, passedRecord);
    return std::move(list).take();
}

namespace {

// Events that matter for trust in the readings, with what each means for the person checking the log.
std::optional<std::string_view> trustNote(std::int32_t type) {
    switch (type) {
    case 1:
        return "the charger's software started; readings before and after belong to different runs";
    case 3:
        return "the clock was set; time stamps before and after may not compare";
    case 33:
        return "readings around a meter error may be wrong";
    case 75:
    case 76:
        return "the meter was (re)initialised; check that its register goes on from where it stood";
    case 35:
        return "a firmware update failed";
    case 78:
    case 79:
        return "the software that signs the records may have changed";
    case 85:
        return "a firmware update was asked for";
    case 84:
        return "a metrological parameter changed; readings before and after may not compare";
    case 81:
        return "a transaction running at the time may have been cut";
    case 70:
        return "the charger restarted on its own";
    case 71:
        return "see the event text";
    default:
        return std::nullopt;
    }
}

// A start is routine (every run of the charger's software begins with one); every other such event is something
// that may have changed the readings or the clock, and a person has to look at it.
Finding::Kind trustSeverity(std::int32_t type) {
    return type == 1 ? Finding::Kind::Note : Finding::Kind::Problem;
}

} // namespace

std::optional<std::string_view> eventTrustNote(std::string_view eventName) {
    for (std::int32_t type = 1; type <= 86; ++type)
        if (EventTypeName(type) == eventName)
            return trustNote(type);
    return std::nullopt;
}

Finding rejectedSignatureFinding(int verifierExitStatus, const EventResults &results) {
    std::vector<int> rows;
    for (int row = 1; row <= results.rows.lastRow(); ++row)
        if (results.rows.verdict(row))
            rows.push_back(row);
    return {Finding::Kind::Problem,
            "The log's one signature was rejected (verifier status " + verifierStatusText(verifierExitStatus) +
                "): the key line was likely replaced, or the events were signed by another key or changed since",
            std::move(rows), 1, "signature-rejected"};
}

std::vector<Finding> eventFindings(const EventResults &results) {
    // With the log's one signature rejected, or rows outside it, nothing the rows show is the charger's.
    if (results.reasons.failsEveryRow())
        return {};
    FindingList list;
    const auto &facts = results.facts;
    const int lastRow = static_cast<int>(facts.size());
    // Empty lines show no event.
    std::vector<bool> event(facts.size());
    for (int row = 1; row <= lastRow; ++row)
        event[static_cast<std::size_t>(row - 1)] = results.rows.verdict(row).has_value();

    // Event numbers: gaps, copies and numbers out of order, beside the row check.
    std::vector<MissingRange> missing;
    std::unordered_map<std::int32_t, int> firstRowOf;
    std::optional<std::int32_t> previousNumber;
    int previousRow = 0;
    for (int row = 1; row <= lastRow; ++row) {
        const EventFacts &fact = facts[static_cast<std::size_t>(row - 1)];
        if (fact.sequence < 0)
            continue;
        const auto [first, isNew] = firstRowOf.try_emplace(fact.sequence, row);
        if (!isNew) {
            list.add("numbers written twice", Finding::Kind::Problem,
                     "Event number " + std::to_string(fact.sequence) + " appears more than once (rows " +
                         std::to_string(first->second) + " and " + std::to_string(row) + ")",
                     {first->second, row});
        } else if (previousNumber && fact.sequence < *previousNumber) {
            list.add("numbers out of order", Finding::Kind::Problem,
                     "Event number " + std::to_string(fact.sequence) + " (row " + std::to_string(row) +
                         ") comes after number " + std::to_string(*previousNumber) + " (row " +
                         std::to_string(previousRow) + ")",
                     {previousRow, row});
        } else if (previousNumber && fact.sequence > *previousNumber + 1) {
            missing.push_back({std::int64_t{*previousNumber} + 1, std::int64_t{fact.sequence} - 1, {row}});
        }
        previousNumber = fact.sequence;
        previousRow = row;
    }
    addMissingRanges(list, "Event numbers", std::move(missing));

    for (int row = 1; row <= lastRow; ++row) {
        // An empty line's type is no number, and so names no event.
        const std::int32_t type = facts[static_cast<std::size_t>(row - 1)].type;
        if (const std::optional<std::string_view> note = trustNote(type))
            list.add("events that matter for trust", trustSeverity(type),
                     "Row " + std::to_string(row) + ", " + std::string(results.rows.cell(2, row)) + ": " +
                         std::string(*note),
                     {row});
    }
    addTimestampFindings(list, results.rows, 1, event);
    return std::move(list).take();
}

std::string rowRangesText(const std::vector<int> &rows, std::size_t maxRanges) {
    std::string text;
    std::size_t ranges = 0;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i + 1;
        while (j < rows.size() && rows[j] == rows[j - 1] + 1)
            ++j;
        if (ranges == maxRanges) {
            text += ", \u2026 (" + std::to_string(rows.size()) + " rows)";
            break;
        }
        text += (text.empty() ? "" : ", ") + numberRange(rows[i], rows[j - 1]);
        ++ranges;
        i = j;
    }
    return text;
}
