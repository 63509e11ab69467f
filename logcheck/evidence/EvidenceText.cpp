#include "EvidenceText.h"

#include <glib.h>

#include <array>

std::string groupedNumber(std::uint64_t number) {
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::vector<std::string> rowRanges(const std::vector<int> &rows) {
    std::vector<std::string> ranges;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        std::string range = groupedNumber(static_cast<std::uint64_t>(rows[i]));
        if (last > i)
            range += "\u2013" + groupedNumber(static_cast<std::uint64_t>(rows[last]));
        ranges.push_back(std::move(range));
        i = last + 1;
    }
    return ranges;
}

namespace {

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
    if (offset.size() == 5)
        offset.insert(3, ":");
    return formatTime(parts, "%Y-%m-%d %H:%M:%S %Z") + " (UTC" + offset + ")";
}

std::string shortDigest(std::string_view sha256) {
    return std::string(sha256.substr(0, 16)) + "\u2026";
}

std::string logKindText(const std::optional<LogKind> &kind) {
    if (kind) {
        switch (*kind) {
        case LogKind::Transactions:
            return "Transaction log";
        case LogKind::Events:
            return "Event log";
        case LogKind::Empty:
            return "Empty log";
        case LogKind::Unknown:
            break;
        }
    }
    return "Unknown format";
}

std::string keyStandingText(const std::optional<KeyConfirmation> &confirmation) {
    if (!confirmation)
        return "integrity only: the key came with the log. The signatures show that the records were not changed "
               "since a holder of this key signed them; they do not show whose key it is.";
    const std::string form = keyEntryFormText(confirmation->form);
    switch (confirmation->match) {
    case KeyMatch::Same:
        return "confirmed against the key entered by the user (entered " + form + ").";
    case KeyMatch::Different:
        return "NOT CONFIRMED: the key entered by the user (entered " + form +
               ") is a different key. The log was not signed with it.";
    case KeyMatch::Unreadable:
        break;
    }
    return "integrity only: the key came with the log; what the user entered was no key or fingerprint.";
}

std::string displayText(std::string_view bytes, std::size_t maxBytes) {
    // An empty view may point nowhere, which glib refuses.
    if (bytes.empty())
        return {};
    const bool cut = bytes.size() > maxBytes;
    if (cut)
        bytes = bytes.substr(0, maxBytes);
    gchar *valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
    std::string text;
    text.reserve(bytes.size());
    for (const gchar *at = valid; *at != '\0'; at = g_utf8_next_char(at)) {
        const gunichar c = g_utf8_get_char(at);
        // A cut in the middle of a character leaves a replacement character at the end; it goes with the cut.
        if (cut && c == 0xFFFD && *g_utf8_next_char(at) == '\0')
            break;
        if (g_unichar_iscntrl(c)) {
            text += "\uFFFD";
            continue;
        }
        text.append(at, static_cast<std::size_t>(g_utf8_next_char(at) - at));
    }
    g_free(valid);
    if (cut)
        text += "\u2026";
    return text;
}
