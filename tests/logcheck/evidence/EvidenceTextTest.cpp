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
         100,
         "a\uFFFD"
         "b"},
        {std::string("a\0b", 3), 100,
         "a\uFFFD"
         "b"},
        {"line\nend\ttab", 100,
         "line\uFFFD"
         "end\uFFFD"
         "tab"},
        {"abcdef", 3, "abc…"},
        // A cut inside a character drops the character, not the text before it.
        {"ab\xc3\xa4", 3, "ab…"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(displayText(c.bytes, c.maxBytes), c.text) << c.bytes;
    // An empty cell of a grid is a view of nothing.
    EXPECT_EQ(displayText(std::string_view(), 10), "");
}
