#pragma once

#include "process/CheckOutcome.h"

#include <string>

namespace logcheck {

// The verdict of a check in the words a person takes away from it, one sentence that leads with what to do:
// "Passed: every row is as the charger signed it" (for a key the person confirmed; without one the banner says that
// the rows are as signed with the log's own key, and to compare it), "Passed, with 3 problems to review", "Do not rely on this log:
// it is not as the charger signed it", "Not trusted: this log was signed with another key than the one you
// entered".
std::string verdictBannerText(const CheckOutcome &outcome);

// What the banner says before any check, and while one runs.
std::string noCheckBannerText();
std::string checkRunningBannerText();

// The mark beside a passed row's "Yes" when the log's key is not the one the person trusts: the signature
// verifies, but with a key that proves nothing about the charger.
std::string otherKeyMarkText();

// A cell as shown (shown: its text in the person's language): a passed row's verdict cell of a log whose key is not
// trusted carries that mark after its own text ("Yes  \u2298 other key"); every other cell is shown as it is.
std::string untrustedCellText(const CheckOutcome &outcome, int col, int row, std::string shown);

} // namespace logcheck
