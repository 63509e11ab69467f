#pragma once

#include "process/CheckOutcome.h"

#include <string>

namespace logcheck {

// What a failed check means for the person, in plain words with the rows it concerns: "This file is not as the
// charger signed it: do not rely on it. The log's one signature was rejected (...)" when nothing of it is covered
// by its signature; "2 of 7 rows failed (rows 3, 9): do not rely on them; each one's reason is listed with the
// failed rows." otherwise. Empty for a check that did not fail.
std::string failureText(const CheckOutcome &outcome);

// Whether an event log failed only because the signature does not fix its rows: the one signature verifies, but
// the file's lines are not the one way to cut the signed bytes into events (a date that reads as no date, a break
// that could stand elsewhere). Such a file may be as the charger wrote it; what cannot be relied on are its rows.
bool onlyTheRowsAreUnsigned(const CheckOutcome &outcome);

} // namespace logcheck
