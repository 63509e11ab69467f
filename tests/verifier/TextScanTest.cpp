/*
 * Tests the text helpers directly, without signatures, files or a verifier run: trimming,
 * splitting at slashes, reading decimal numbers and decoding hex signatures. Each test walks a
 * table of inputs and expected outputs, and the tests share no state. The tables pin down odd
 * input above all, since malformed text yields a defined value here rather than an error.
 */
#include "text_scan.h"

#include "sequence_token.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace sealcheck;

namespace {

// Takes a copy because the trimming works in place on a writable buffer. Returning through c_str()
// builds a new string that ends at the first terminator, which drops the old length.
std::string trimmed(std::string text) {
    trim_whitespace(text.data());
    return text.c_str();
}

} // namespace

TEST(TrimWhitespace, RemovesClassicWhiteSpaceAtBothEndsOnly) {
    const struct {
        const char *input;
        const char *expected;
    } cases[] = {
        {"abc", "abc"},     {"  abc  ", "abc"}, {"\t\v\f\r\n abc \r\n", "abc"}, {"a b\tc", "a b\tc"}, {"   ", ""},
        {"", ""},           {"\r\n", ""},       {"\xA0x\xA0", "\xA0x\xA0"}, // no-break space of Latin-1 is no white
                                                                            // space here
        {"x\x01", "x\x01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(trimmed(c.input), c.expected);
    }
}

TEST(SlashToken, KeepsEmptyTokensAndStopsAtTheEnd) {
    const struct {
        const char *input;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a/b/c", {"a", "b", "c"}}, {"/a//b", {"", "a", "", "b"}},
        {"a/b/", {"a", "b"}}, // a delimiter at the very end yields no final empty token
        {"//", {"", ""}},           {"", {}},
        {"abc", {"abc"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        std::vector<std::string> tokens;
        std::string_view token;
        // Positions count from 1, and the loop ends at the first one without a token. For "a/b/"
        // positions 1 and 2 give a and b, 3 fails, and the check after the loop tries 4.
        int position = 1;
        for (; exchange::slash_token(c.input, position, token); ++position)
            tokens.emplace_back(token);
        EXPECT_EQ(tokens, c.tokens);
        EXPECT_FALSE(exchange::slash_token(c.input, position + 1, token)); // none after the end either
    }
}

// Values that do not fit are clamped to 4294967295, with or without a minus sign. A minus sign on
// a value that fits wraps modulo 2^32, so -4294967295 becomes 1. A sign must be followed directly
// by a digit, hence 0 for "- 5".
TEST(ReadUnsignedDecimal, BehavesLikeA32BitStrtoul) {
    const struct {
        const char *input;
        std::uint32_t expected;
    } cases[] = {
        {"42", 42},
        {"0042x", 42},
        {"  \t7", 7},
        {"+9", 9},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"-1", 4294967295u},
        {"-4294967295", 1},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},
        {"-4294967296", 4294967295u},
        {"99999999999999999999999", 4294967295u},
        {"799999", 799999},
        {"800000", 800000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(read_unsigned_decimal(c.input), c.expected);
    }
}

TEST(DecodeHexSignature, PairsOfDigitsAndWhatStrtoulMakesOfTheRest) {
    const struct {
        const char *input;
        std::vector<unsigned char> expected;
    } cases[] = {
        {"0A0b1C", {0x0A, 0x0B, 0x1C}},
        {"ABC", {0xAB}}, // odd last character ignored
        {"ff00", {0xFF, 0x00}},
        {" F0A", {0x0F, 0x0A}}, // a leading blank in a pair is skipped
        {"F 0A", {0x0F, 0x0A}}, // reading stops at the blank
        {"-1", {0xFF}},         // a minus sign negates
        {"+A", {0x0A}},
        {"zz", {0x00}}, // no digit at all
        {"0x", {0x00}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const std::string text = c.input;
        // One byte per pair of characters, plus one so that the buffer is not empty even for empty
        // input. The returned count then cuts it to what was decoded: "ABC" gets two bytes and
        // keeps one.
        std::vector<unsigned char> out(text.size() / 2 + 1);
        const std::size_t n = decode_hex_signature(text.c_str(), text.size(), out.data());
        out.resize(n);
        EXPECT_EQ(out, c.expected);
    }
}
