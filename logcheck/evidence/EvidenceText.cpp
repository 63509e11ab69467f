/*
 * Turns moments, digests and raw bytes into page text; the time functions split a moment into
 * calendar parts, then share one strftime helper.
 */
#include "evidence/EvidenceText.h"

#include "marks/VisibleText.h"

#include "language/Language.h"


#include <array>

namespace logcheck {

namespace {

// A result that doesn't fit the 128 chars makes strftime return 0, so the caller gets an empty
// string.
std::string formatTime(const std::tm &parts, const char *format) {
    std::array<char, 128> text;
    const std::size_t length = std::strftime(text.data(), text.size(), format, &parts);
    return std::string(text.data(), length);
}

} // namespace

std::string utcTimeText(std::time_t moment) {
    std::tm parts{};
    gmtime_r(&moment, &parts);
    return formatTime(parts, "%Y-%m-%d %H:%M:%S UTC");
}

std::string localTimeText(std::time_t moment) {
    std::tm parts{};
    localtime_r(&moment, &parts);
    // %z gives +0100; written as UTC+01:00.
    std::string offset = formatTime(parts, "%z");
    // "+0530" splits after three characters into "+05:30"; any other length stays as it is.
    if (offset.size() == 5)
        offset = offset.substr(0, 3) + ":" + offset.substr(3);
    return formatTime(parts, "%Y-%m-%d %H:%M:%S %Z") + " (UTC" + offset + ")";
}

// The offset is the one in force at that moment: London gets one line in January, two in July.
std::string checkedTimeText(std::time_t moment) {
    std::tm parts{};
    localtime_r(&moment, &parts);
    // The same moment twice says nothing more.
    if (parts.tm_gmtoff == 0)
        return utcTimeText(moment);
    return utcTimeText(moment) + "\n" + localTimeText(moment);
}

std::string shortDigest(std::string_view sha256) {
    return std::string(sha256.substr(0, 16)) + "\u2026";
}

std::string displayText(std::string_view bytes, std::size_t maxBytes) {
    // Noted before the cut, since bytes is then reassigned and its size no longer tells.
    const bool cut = bytes.size() > maxBytes;
    if (cut)
        bytes = cutAtCharacter(bytes, maxBytes);
    return cut ? visibleText(bytes) + "\u2026" : visibleText(bytes);
}

} // namespace logcheck
