#pragma once

#include "decode/EventLog.h"
#include "decode/TransactionLog.h"
#include "language/Phrase.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// Checks across the whole log: what no single row's verdict shows, such as a meter reading that goes down,
// a transaction that never ends or a clock set back. They name the rows they concern and never change a
// row's verdict.

struct Finding {
    // A problem is something to look at; a note tells what the log holds (a transaction's energy, an event
    // that matters for trust in the readings, what the sequence numbers cannot show).
    enum class Kind { Problem, Note };
    Kind kind;
    std::string text;      // in the person's language
    std::vector<int> rows; // grid rows, in increasing order
    // How many of its kind it stands for: more than one only for the line that sums up the rest of a kind.
    std::size_t count = 1;
    // What kind of finding it is, for scripts, in words that stay the same when the text is reworded:
    // "reading-down", "clock-back", "missing-numbers", ...
    std::string code;
    // The text in English, as files and scripts read it.
    std::string english;
};

// An energy as the findings write it: "2.25 kWh", in German "2,25 kWh".
Phrase kilowattHourPhrase(std::int64_t wattHours);
std::string kilowattHourText(std::int64_t wattHours); // in the person's language

// Of one kind, this many are listed one by one; the rest are summed up in one more finding.
inline constexpr std::size_t findingsListedPerKind = 1000;

std::vector<Finding> transactionFindings(const TransactionResults &results);
std::vector<Finding> eventFindings(const EventResults &results);

// For an event log whose one signature the verifier rejected (its exit status, not 0): what that means, naming
// every event row. The rows' own findings are gone with the signature.
Finding rejectedSignatureFinding(int verifierExitStatus, const EventResults &results);

// For an event log refused because its lines are not the one way to cut the signed bytes into events: the first
// line at fault and why, naming its rows.
Finding eventLineFaultFinding(const EventLineFault &fault);
// For an event log refused for its layout where no one line is at fault (a key line holding more than the key the
// verifier reads, a result file about another record): the reason every row shares, as a finding.
Finding eventLayoutFinding(LayoutProblem problem);

// Why an event of this type (its number, as the log holds it) matters for trust in the readings, or none for an event
// that does not, in the person's language. Events that do are problems to review, except an application start, a
// note.
std::optional<std::string> eventTrustNote(std::int32_t type);

// Rows as a person reads them: "3", "3, 7", "3–5, 9", at most maxRanges ranges and then "… (N rows)".
Phrase rowRangesPhrase(const std::vector<int> &rows, std::size_t maxRanges = 8);
std::string rowRangesText(const std::vector<int> &rows, std::size_t maxRanges = 8); // in the person's language

} // namespace logcheck
