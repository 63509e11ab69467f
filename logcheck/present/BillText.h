#pragma once

#include "process/CheckOutcome.h"

#include <string>

namespace logcheck {

// What a bill is matched against, from the rows that passed: only what a verified signature covers.

// The distinct unit ids, or channels, of the transaction rows that passed, in the order met, joined with ", "
// ("KV42-0017", "1, 2"); after the first twenty, how many more. "none: no record passed" when no row passed.
std::string signedUnitIdsText(const CheckOutcome &outcome);
std::string signedChannelsText(const CheckOutcome &outcome);

// The key the person entered, as entered, or "none entered".
std::string enteredKeyText(const CheckOutcome &outcome);

// That a charger log carries no price.
std::string noPriceText();

} // namespace logcheck
