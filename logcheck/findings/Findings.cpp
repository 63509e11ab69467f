#include "findings/Findings.h"

#include "decode/EventTypeName.h"
#include "findings/CappedFindings.h"
#include "findings/Timestamp.h"
#include "language/Language.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace logcheck {

namespace {

// The stable code of each kind of finding.
std::string codeOfKind(const std::string &kind) {
    // The keys must match, letter for letter, the English kinds passed to FindingList::add. A kind
    // reworded there but not here still compiles, and its findings then carry the code "other".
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

// This file's findings, each kind's code named by its words; summed up in the order of the words.
class FindingList {
public:
    void add(const char *kind, Finding::Kind severity, const Phrase &text, std::vector<int> rows) {
        m_list.add(kind, codeOfKind(kind), severity, text, std::move(rows));
    }
    std::vector<Finding> take() && { return std::move(m_list).take(); }

private:
    CappedFindings m_list{CappedFindings::SumOrder::ByKind};
};

// Both ends are included. It serves record numbers and grid rows alike: 7 to 7 gives "7", 7 to 9
// gives "7–9".
std::string numberRange(std::int64_t first, std::int64_t last) {
    return first == last ? std::to_string(first) : std::to_string(first) + "\u2013" + std::to_string(last);
}

// Missing numbers first to last, and the rows that show the gap.
struct MissingRange {
    // Both ends are missing numbers themselves, so a single missing number has first equal to
    // last. 64 bits leave room to add 1 to any 32-bit number.
    std::int64_t first;
    std::int64_t last;
    std::vector<int> rows;
};

// "Record numbers missing: 1043–1051 (9)", in the order of the numbers; the pattern names which numbers.
void addMissingRanges(FindingList &list, const char *pattern, std::vector<MissingRange> ranges) {
    // Gaps arrive in the order of the rows, which need not be that of the numbers: events numbered
    // 10, 20, 3, 5 yield 11–19 before 4. Sorting first also means that the lowest ranges are the
    // ones listed when the cap is reached.
    std::sort(ranges.begin(), ranges.end(),
              [](const MissingRange &a, const MissingRange &b) { return a.first < b.first; });
    for (MissingRange &range : ranges)
        list.add(N_("missing numbers"), Finding::Kind::Problem,
                 phrase(pattern, {numberRange(range.first, range.last), std::to_string(range.last - range.first + 1)}),
                 std::move(range.rows));
}

// Time stamps that do not parse, and a clock that goes back from one row to the next that has one.
// results is a log's decoded rows (TransactionResults or EventResults), dateField the field of its time stamp.
template <class Results, class Field>
void addTimestampFindings(FindingList &list, const Results &results, Field dateField,
                          const std::vector<bool> &considered) {
    // considered is indexed by row - 1 and needs an entry for every row up to lastRow(). Rows it
    // leaves out are neither parsed nor used as the earlier time.
    const DecodedRows &rows = results.rows;
    std::optional<std::int64_t> previous;
    int previousRow = 0;
    for (int row = 1; row <= rows.lastRow(); ++row) {
        if (!considered[static_cast<std::size_t>(row - 1)])
            continue;
        const std::string_view text = results.text(dateField, row);
        const std::optional<std::int64_t> time = parseTimestamp(text);
        if (!time) {
            list.add(
                N_("time stamps that do not parse"), Finding::Kind::Problem,
                phrase(N_("The time stamp \"%1\" of row %2 does not parse"), {std::string(text), std::to_string(row)}),
                {row});
            // previous stays as it was, so the next readable stamp is compared with the last
            // readable one.
            continue;
        }
        // Equal stamps are no step back. The later, lower time becomes the new reference, so
        // 10:00, 09:00, 09:30 gives one finding, not two.
        if (previous && *time < *previous)
            list.add(N_("clocks set back"), Finding::Kind::Problem,
                     phrase(N_("The clock goes back from %1 (row %2) to %3 (row %4)"),
                            {std::string(results.text(dateField, previousRow)), std::to_string(previousRow),
                             std::string(text), std::to_string(row)}),
                     {previousRow, row});
        previous = time;
        previousRow = row;
    }
}

// The latest start seen for one transaction ID. A startRow of 0 means no start so far, as rows
// begin at 1, and a negative startReading means the start had no reading. startRow outlives the
// commit, so that a later start with the same ID is still recognised.
struct OpenTransaction {
    int startRow = 0;
    std::int64_t startReading = -1;
    bool open = false;
};

} // namespace

// The readings are whole watt-hours; 2250 becomes 2.25 here, and the decimal sign is left to the
// phrase.
Phrase kilowattHourPhrase(std::int64_t wattHours) {
    return phrase(N_("%1 kWh"), {decimalPhrase(static_cast<double>(wattHours) / 1000.0, 2)});
}

std::string kilowattHourText(std::int64_t wattHours) {
    return kilowattHourPhrase(wattHours).local();
}

namespace {

// Not one record verifying is no damage here and there: the whole log was signed by another key than the one
// on its key line. Said first, since it explains every failed row. A record whose number the verifier cannot use
// fails whether or not its signature verifies, so it tells nothing about the key and is left out.
void addUnverifiedLog(FindingList &list, const TransactionResults &results, const std::vector<bool> &signedRecord) {
    const DecodedRows &rows = results.rows;
    const int lastRow = static_cast<int>(results.facts.size());
    std::vector<int> unverified;
    bool anyVerified = false;
    for (int row = 1; row <= lastRow; ++row) {
        anyVerified = anyVerified || signedRecord[static_cast<std::size_t>(row - 1)];
        if (rows.verdict(row) == std::optional<std::uint8_t>(5) &&
            !results.facts[static_cast<std::size_t>(row - 1)].numberUnusable)
            unverified.push_back(row);
    }
    if (!anyVerified && !unverified.empty()) {
        const std::size_t count = unverified.size();
        list.add(N_("logs with no record verifying"), Finding::Kind::Problem,
                 phrase(count == 1
                            ? N_("No record's signature verifies with the key on the log's key line (1 record): "
                                 "the key line was likely replaced, or the records were signed by another key")
                            : N_("No record's signature verifies with the key on the log's key line (%1 records): "
                                 "the key line was likely replaced, or the records were signed by another key"),
                        {std::to_string(count)}),
                 std::move(unverified));
    }
}

// Sequence numbers: the gaps the verifier found, copies, and numbers out of order.
void addSequenceFindings(FindingList &list, const TransactionResults &results, const std::vector<bool> &signedRecord) {
    const auto &facts = results.facts;
    const int lastRow = static_cast<int>(facts.size());
    std::vector<MissingRange> missing;
    std::unordered_map<std::uint32_t, int> firstRowOf;
    std::optional<std::uint32_t> previousNumber;
    int previousRow = 0;
    std::optional<std::uint32_t> lowest;
    std::optional<std::uint32_t> highest;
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
        const std::uint32_t number = fact.recordedSequence;
        const auto [first, isNew] = firstRowOf.try_emplace(number, row);
        if (!isNew)
            list.add(N_("numbers written twice"), Finding::Kind::Problem,
                     phrase(N_("Record number %1 appears more than once (rows %2 and %3)"),
                            {std::to_string(number), std::to_string(first->second), std::to_string(row)}),
                     {first->second, row});
        else if (previousNumber && number < *previousNumber)
            list.add(N_("numbers out of order"), Finding::Kind::Problem,
                     phrase(N_("Record number %1 (row %2) comes after number %3 (row %4)"),
                            {std::to_string(number), std::to_string(row), std::to_string(*previousNumber),
                             std::to_string(previousRow)}),
                     {previousRow, row});
        previousNumber = number;
        previousRow = row;
        lowest = std::min(lowest.value_or(number), number);
        highest = std::max(highest.value_or(number), number);
    }
    addMissingRanges(list, N_("Record numbers missing: %1 (%2)"), std::move(missing));
    if (lowest)
        list.add(N_("sequence limits"), Finding::Kind::Note,
                 phrase(N_("Records cut off before number %1 or after number %2 cannot be detected: the numbers only "
                           "show gaps between them"),
                        {std::to_string(*lowest), std::to_string(*highest)}),
                 {});
}

// Meter readings per channel, and the transactions with their energy.
void addReadingAndTransactionFindings(FindingList &list, const TransactionResults &results,
                                      const std::vector<bool> &passedRecord) {
    // Readings are followed by channel and transactions by ID, both in row order. Rows that did
    // not pass are skipped entirely, so they neither raise a finding here nor change the state
    // that later rows are compared with.
    const auto &facts = results.facts;
    const int lastRow = static_cast<int>(facts.size());
    std::unordered_map<std::string, std::pair<std::int64_t, int>> lastReading; // channel: reading, row
    std::map<std::string, OpenTransaction> transactions;                       // by transaction ID
    for (int row = 1; row <= lastRow; ++row) {
        if (!passedRecord[static_cast<std::size_t>(row - 1)])
            continue;
        const TransactionFacts &fact = facts[static_cast<std::size_t>(row - 1)];
        const std::string channel(results.text(TransactionField::Channel, row));
        const std::string id(results.text(TransactionField::TransactionId, row));
        // A negative reading stands for none. Such a row leaves the channel's last reading in
        // place, but still takes part in the transaction checks below.
        if (fact.readingWh >= 0) {
            const auto [last, isNew] = lastReading.try_emplace(channel, fact.readingWh, row);
            if (!isNew) {
                if (fact.readingWh < last->second.first)
                    list.add(
                        N_("readings that go down"), Finding::Kind::Problem,
                        phrase(N_("The meter reading on channel %1 goes down from %2 Wh (row %3) to %4 Wh (row %5)"),
                               {channel, integerPhrase(last->second.first), std::to_string(last->second.second),
                                integerPhrase(fact.readingWh), std::to_string(row)}),
                        {last->second.second, row});
                // Stored even when the reading fell, so one drop is told once: 500, 300, 400 gives
                // a single finding, for 300.
                last->second = {fact.readingWh, row};
            }
        }

        // An ID not met before gets a blank entry here, with startRow 0 and not open, so a status
        // update or commit without a start needs no case of its own.
        OpenTransaction &transaction = transactions[id];
        switch (fact.type) {
        case 1:
            // Any earlier start of this ID counts, committed or not. Starts at rows 4 and 9 with
            // no commit between them give two findings: the ID used twice, and the start at row 4
            // left without commit.
            if (transaction.startRow != 0)
                list.add(N_("transaction IDs used twice"), Finding::Kind::Problem,
                         phrase(N_("Transaction ID %1 is used twice (starts at rows %2 and %3)"),
                                {id, std::to_string(transaction.startRow), std::to_string(row)}),
                         {transaction.startRow, row});
            if (transaction.open)
                list.add(N_("transactions without commit"), Finding::Kind::Problem,
                         phrase(N_("Transaction %1 has no commit (start at row %2)"),
                                {id, std::to_string(transaction.startRow)}),
                         {transaction.startRow});
            // Overwrites the earlier start, which is why its missing commit has to be reported
            // above: the pass after the loop sees only the last start of each ID.
            transaction = {row, fact.readingWh, true};
            break;
        case 2:
            if (!transaction.open)
                list.add(N_("status updates outside a transaction"), Finding::Kind::Problem,
                         phrase(N_("Status update of transaction %1 outside a transaction (row %2)"),
                                {id, std::to_string(row)}),
                         {row});
            break;
        case 3:
            if (!transaction.open) {
                list.add(N_("transactions without start"), Finding::Kind::Problem,
                         phrase(N_("Transaction %1 has no start (commit at row %2)"), {id, std::to_string(row)}),
                         {row});
            } else {
                // Energy needs a reading at both ends. A start at 1000 Wh and a commit at 3250 Wh
                // give 2250 Wh, written as 2.25 kWh.
                if (transaction.startReading >= 0 && fact.readingWh >= 0)
                    list.add(N_("transaction energy"), Finding::Kind::Note,
                             phrase(N_("Transaction %1 on channel %2: %3 (rows %4)"),
                                    {id, channel, kilowattHourPhrase(fact.readingWh - transaction.startReading),
                                     numberRange(transaction.startRow, row)}),
                             {transaction.startRow, row});
                // Only the flag is cleared; startRow stays for the check for IDs used twice.
                transaction.open = false;
            }
            break;
        default:
            break;
        }
    }
    // The map is ordered by ID, while the findings should follow the log. Pairs sort by their
    // first member, so a start at row 4 comes before one at row 12 whatever their IDs.
    std::vector<std::pair<int, std::string>> unfinished;
    for (const auto &[id, transaction] : transactions)
        if (transaction.open)
            unfinished.push_back({transaction.startRow, id});
    std::sort(unfinished.begin(), unfinished.end());
    for (const auto &[startRow, id] : unfinished)
        list.add(N_("transactions without commit"), Finding::Kind::Problem,
                 phrase(N_("Transaction %1 has no commit (start at row %2)"), {id, std::to_string(startRow)}),
                 {startRow});
}

} // namespace

std::vector<Finding> transactionFindings(const TransactionResults &results) {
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
        // Passed rows are a subset of the signed ones. Comparing the optional verdict with 0 is
        // false for a row that has none, so such a row does not pass.
        passedRecord[static_cast<std::size_t>(row - 1)] = fact.signatureVerified && rows.verdict(row) == 0;
    }

    FindingList list;
    addUnverifiedLog(list, results, signedRecord);
    addSequenceFindings(list, results, signedRecord);
    addReadingAndTransactionFindings(list, results, passedRecord);
    addTimestampFindings(list, results, TransactionField::Date, passedRecord);
    return std::move(list).take();
}

namespace {

// Events that matter for trust in the readings, with what each means for the person checking the log: English,
// marked for the catalogue.
const char *trustNote(std::int32_t type) {
    // Gives the note in English, or null for a type that does not matter; callers use the null as
    // that test. The text is only marked with N_, so each caller has to translate it, by tr or by
    // phrase.
    switch (type) {
    case 1:
        return N_("the charger's software started; readings before and after belong to different runs");
    case 3:
        return N_("the clock was set; time stamps before and after may not compare");
    case 33:
        return N_("readings around a meter error may be wrong");
    case 75:
    case 76:
        return N_("the meter was (re)initialised; check that its register goes on from where it stood");
    case 35:
        return N_("a firmware update failed");
    case 78:
    case 79:
        return N_("the software that signs the records may have changed");
    case 85:
        return N_("a firmware update was asked for");
    case 84:
        return N_("a metrological parameter changed; readings before and after may not compare");
    case 81:
        return N_("a transaction running at the time may have been cut");
    case 70:
        return N_("the charger restarted on its own");
    case 71:
        return N_("see the event text");
    default:
        return nullptr;
    }
}

// A start is routine (every run of the charger's software begins with one); every other such event is something
// that may have changed the readings or the clock, and a person has to look at it.
Finding::Kind trustSeverity(std::int32_t type) {
    return type == 1 ? Finding::Kind::Note : Finding::Kind::Problem;
}

} // namespace

std::optional<std::string> eventTrustNote(std::int32_t type) {
    if (const char *note = trustNote(type))
        return std::string(tr(note));
    return std::nullopt;
}

Finding rejectedSignatureFinding(int verifierExitStatus, const EventResults &results) {
    std::vector<int> rows;
    // Tests whether there is a verdict, not what it is: a verdict of 0 counts as well, and only
    // rows without one are left out.
    for (int row = 1; row <= results.rows.lastRow(); ++row)
        if (results.rows.verdict(row))
            rows.push_back(row);
    const Phrase text = phrase(N_("The log's one signature was rejected (verifier status %1): the key line was likely "
                                  "replaced, or the events were signed by another key or changed since"),
                               {verifierStatusText(verifierExitStatus)});
    // Built without a FindingList, so no cap applies, and the code is written here instead of
    // being looked up in codeOfKind.
    return {Finding::Kind::Problem, text.local(), std::move(rows), 1, "signature-rejected", text.english()};
}

Finding eventLineFaultFinding(const EventLineFault &fault) {
    const Phrase text = eventLineFaultPhrase(fault);
    return {Finding::Kind::Problem, text.local(), eventLineFaultRows(fault), 1, "event-line-cut", text.english()};
}

Finding eventLayoutFinding(LayoutProblem problem) {
    const Phrase text = layoutReason(problem);
    return {Finding::Kind::Problem, text.local(), {}, 1, "event-layout", text.english()};
}

namespace {

// Of each event row whose number an earlier row carried already, that earlier row; 0 for every other row. A log
// may hold millions of events, so the numbers are sorted with their rows rather than looked up in a hash map, which
// would cost some 50 bytes an event.
std::vector<int> firstRowsOfNumbers(const std::vector<EventFacts> &facts) {
    std::vector<std::pair<std::int32_t, int>> numbered;
    for (std::size_t i = 0; i < facts.size(); ++i)
        if (facts[i].sequence >= 0)
            numbered.emplace_back(facts[i].sequence, static_cast<int>(i + 1));
    std::sort(numbered.begin(), numbered.end());
    std::vector<int> firstRow(facts.size(), 0);
    for (std::size_t i = 1; i < numbered.size(); ++i)
        if (numbered[i].first == numbered[i - 1].first)
            firstRow[static_cast<std::size_t>(numbered[i].second - 1)] =
                firstRow[static_cast<std::size_t>(numbered[i - 1].second - 1)] != 0
                    ? firstRow[static_cast<std::size_t>(numbered[i - 1].second - 1)]
                    : numbered[i - 1].second;
    return firstRow;
}

} // namespace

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
    const std::vector<int> firstRowOf = firstRowsOfNumbers(facts);
    std::optional<std::int32_t> previousNumber;
    int previousRow = 0;
    for (int row = 1; row <= lastRow; ++row) {
        const EventFacts &fact = facts[static_cast<std::size_t>(row - 1)];
        if (fact.sequence < 0)
            continue;
        if (const int first = firstRowOf[static_cast<std::size_t>(row - 1)]; first != 0) {
            list.add(N_("numbers written twice"), Finding::Kind::Problem,
                     phrase(N_("Event number %1 appears more than once (rows %2 and %3)"),
                            {std::to_string(fact.sequence), std::to_string(first), std::to_string(row)}),
                     {first, row});
        } else if (previousNumber && fact.sequence < *previousNumber) {
            list.add(N_("numbers out of order"), Finding::Kind::Problem,
                     phrase(N_("Event number %1 (row %2) comes after number %3 (row %4)"),
                            {std::to_string(fact.sequence), std::to_string(row), std::to_string(*previousNumber),
                             std::to_string(previousRow)}),
                     {previousRow, row});
        } else if (previousNumber && fact.sequence > *previousNumber + 1) {
            missing.push_back({std::int64_t{*previousNumber} + 1, std::int64_t{fact.sequence} - 1, {row}});
        }
        previousNumber = fact.sequence;
        previousRow = row;
    }
    addMissingRanges(list, N_("Event numbers missing: %1 (%2)"), std::move(missing));

    for (int row = 1; row <= lastRow; ++row) {
        // An empty line's type is no number, and so names no event.
        const std::int32_t type = facts[static_cast<std::size_t>(row - 1)].type;
        if (const char *note = trustNote(type))
            list.add(N_("events that matter for trust"), trustSeverity(type),
                     phrase(N_("Row %1, %2: %3"),
                            {std::to_string(row), std::string(results.text(EventField::Type, row)), phrase(note, {})}),
                     {row});
    }
    addTimestampFindings(list, results, EventField::Date, event);
    return std::move(list).take();
}

Phrase rowRangesPhrase(const std::vector<int> &rows, std::size_t maxRanges) {
    std::string text;
    std::size_t ranges = 0;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i + 1;
        while (j < rows.size() && rows[j] == rows[j - 1] + 1)
            ++j;
        if (ranges == maxRanges)
            return phrase(N_("%1, \u2026 (%2 rows)"), {text, countPhrase(rows.size())});
        text += (text.empty() ? "" : ", ") + numberRange(rows[i], rows[j - 1]);
        ++ranges;
        i = j;
    }
    return text;
}

std::string rowRangesText(const std::vector<int> &rows, std::size_t maxRanges) {
    return rowRangesPhrase(rows, maxRanges).local();
}

} // namespace logcheck
