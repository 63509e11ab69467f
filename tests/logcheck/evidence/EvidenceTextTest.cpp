// Bytes from a log made fit for a page.
#include "evidence/EvidenceText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace logcheck;

TEST(EvidenceText, BytesFromALogBecomeText) {
    struct Case {
        std::string bytes;
        std::size_t maxBytes;
        std::string text;
    };
    const Case cases[] = {
        {"KV42-0017", 100, "KV42-0017"},
        {"Zähler", 100, "Zähler"},
        {"a\xff"
         "b",
         100, "a\u27E8FF\u27E9b"},
        {std::string("a\0b", 3), 100, "a\u27E8U+0000\u27E9b"},
        {"line\nend\ttab", 100, "line\u27E8U+000A\u27E9end\ttab"},
        // Shown in the order signed, never reversed.
        {"\xE2\x80\xAE"
         "4D3C2B1A40\xE2\x80\xAC",
         100, "\u27E8U+202E\u27E94D3C2B1A40\u27E8U+202C\u27E9"},
        {"abcdef", 3, "abc…"},
        // A cut inside a character drops the character, not the text before it.
        {"ab\xc3\xa4", 3, "ab…"},
        {"ab\xe2\x80\xae", 4, "ab…"},
        {"a\xe4x", 2, "a\u27E8E4\u27E9…"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(displayText(c.bytes, c.maxBytes), c.text) << c.bytes;
    // An empty cell of a grid is a view of nothing.
    EXPECT_EQ(displayText(std::string_view(), 10), "");
}

// The check's time in UTC, and the local time beside it only where the local zone is another.
TEST(EvidenceText, CheckedTimeOnceInUtcTwiceElsewhere) {
    const char *const before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    const std::time_t moment = 1797084605; // 2026-12-12 14:10:05 UTC
    const struct {
        const char *zone;
        std::string text;
    } cases[] = {
        {"UTC", "2026-12-12 14:10:05 UTC"},
        {"Europe/Berlin", "2026-12-12 14:10:05 UTC\n2026-12-12 15:10:05 CET (UTC+01:00)"},
    };
    for (const auto &c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        EXPECT_EQ(checkedTimeText(moment), c.text) << c.zone;
    }
    if (before)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
