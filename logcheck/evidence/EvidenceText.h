#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace logcheck {

// What only an evidence report's pages write: moments, the digest on every page, and any bytes as a page can show
// them. The words of the outcome come from present/.

// "2026-12-15 14:30:05 UTC" and the same moment on the local clock: "2026-12-15 15:30:05 CET (UTC+01:00)".
std::string utcTimeText(std::time_t moment);
std::string localTimeText(std::time_t moment);
// When a check ran: the UTC time, and on a line of its own the local time where the local zone is not UTC.
std::string checkedTimeText(std::time_t moment);

// The first 16 of a digest's hex digits, for the line every page carries: "3f2a9c1e77b0d4e1…".
std::string shortDigest(std::string_view sha256);

// Any bytes as text a page can show, with marks for what would reorder or hide text and for bytes that are no
// UTF-8 (marks/VisibleText.h); text beyond maxBytes is cut at a character and ends in "…".
std::string displayText(std::string_view bytes, std::size_t maxBytes);

} // namespace logcheck
