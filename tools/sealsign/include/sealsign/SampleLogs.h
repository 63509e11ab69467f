#pragma once

#include <string>
#include <vector>

namespace sealsign {

// Plausible content for charger logs, for fixtures, samples and benchmarks. Entry n of the history (counted from 0,
// sequence number n + 1) always reads the same, so a list that starts at firstSequence continues exactly one that
// ended just before it. Both throw std::invalid_argument for a negative count or a firstSequence below 1.

// Transaction records "type/date/unit id/channel/identification/transaction id/meterWh/sequence/error code" in
// start/status/commit triples (a count that is no multiple of 3 ends inside a transaction). One transaction an
// hour from 2026-11-30T08:00:00Z on, channels 1 and 2 in turn; the meter reading only grows, each transaction
// starting at the reading the previous one ended with; error code 0.
std::vector<std::string> sampleTransactionRecords(int count, int firstSequence = 1);

// Event lines "date/sequence/type code/text", one a minute from 2026-11-30T08:00:00Z on, cycling through a short
// charging story (type codes 1, 73, 60, 63, 61, 84). The texts mix the letter case and hold no comma and no "/".
std::vector<std::string> sampleEvents(int count, int firstSequence = 1);

} // namespace sealsign
