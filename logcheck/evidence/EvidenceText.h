#pragma once

#include "evidence/CheckRecord.h"
#include "verdict/CheckVerdict.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// The sentences of an evidence report, apart from how they are set on a page.

// 199996 as "199,996", in German "199.996".
std::string groupedNumber(std::uint64_t number);

// Rows as ranges with grouped numbers: "1–9, 11, 13–199,996". The rows in increasing order.
std::vector<std::string> rowRanges(const std::vector<int> &rows);

// "2026-12-15 14:30:05 UTC" and the same moment on the local clock: "2026-12-15 15:30:05 CET (UTC+01:00)".
std::string utcTimeText(std::time_t moment);
std::string localTimeText(std::time_t moment);

// The first 16 of a digest's hex digits, for the line every page carries: "3f2a9c1e77b0d4e1…".
std::string shortDigest(std::string_view sha256);

// "Transaction log", "Event log", "Empty log", "Unknown format".
std::string logKindText(const std::optional<LogKind> &kind);

// Where the key stands: confirmed against the user's entry (and in which form), different from it, or not
// confirmed at all ("integrity only: the key came with the log").
std::string keyStandingText(const std::optional<KeyConfirmation> &confirmation);

// Any bytes as text a page can show, with marks for what would reorder or hide text and for bytes that are no
// UTF-8 (marks/VisibleText.h); text beyond maxBytes is cut at a character and ends in "…".
std::string displayText(std::string_view bytes, std::size_t maxBytes);

// The verdict as a person reads it in the current language; in English the verdict's own words, byte for byte.
std::string verdictHeadlineText(const CheckVerdict &verdict);
std::string verdictSentenceText(const CheckVerdict &verdict);
// The verdict's line beside the caption, as the window shows it: "PASSED WITH PROBLEMS: 3 problems to review — F8".
std::string verdictLineText(const CheckVerdict &verdict);

// What comparing the log's key with the user's entry came to, in the current language: "key confirmed".
std::string keyMatchWords(KeyMatch match);

} // namespace logcheck
