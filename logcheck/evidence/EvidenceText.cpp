#include "evidence/EvidenceText.h"

#include "language/Language.h"

#include <glib.h>

#include <array>

namespace logcheck {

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

} // namespace logcheck
