// Bytes from a log made fit for a page.
#include "evidence/EvidenceText.h"

#include <gtest/gtest.h>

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
        {"\xE2\x80\xAE" "4D3C2B1A40\xE2\x80\xAC", 100, "\u27E8U+202E\u27E94D3C2B1A40\u27E8U+202C\u27E9"},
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
