// Numbers in log fields: what is a number, and what the 64-bit and 32-bit readings make of it.
#include "decode/FieldNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using namespace logcheck;

TEST(FieldNumber, ReadsOnlyBlanksSignAndDigits) {
    const struct {
        const char *field;
        std::optional<std::int64_t> wide;
        std::optional<std::int32_t> narrow;
    } cases[] = {
        {"42", 42, 42},
        {"007", 7, 7},
        {"+9", 9, 9},
        {"-5", -5, -5},
        {" \t 12", 12, 12},
        {"0", 0, 0},
        // No number: the caller's default applies.
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"12 ", std::nullopt, std::nullopt}, // nothing may follow the digits
        {"1000 ", std::nullopt, std::nullopt},
        {"12K", std::nullopt, std::nullopt},
        {"- 5", std::nullopt, std::nullopt},
        {"--5", std::nullopt, std::nullopt},
        {"\n5", std::nullopt, std::nullopt}, // only blanks and tabs may lead
        {"0x10", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"ABC", std::nullopt, std::nullopt},
        // Outside 32 bits the low 32 bits remain; outside 64 bits there is no number.
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 2147483648, INT32_MIN},
        {"4294967295", 4294967295, -1},
        {"4294967297", 4294967297, 1},
        {"-4294967297", -4294967297, -1},
        {"9223372036854775807", INT64_MAX, -1},
        {"-9223372036854775808", INT64_MIN, 0},
        {"00000000000000000000009223372036854775807", INT64_MAX, -1},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"-9223372036854775809", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(fieldInt64(c.field), c.wide);
        EXPECT_EQ(fieldInt32(c.field), c.narrow);
    }
}

TEST(FieldNumber, EventFieldsDefaultToMinusOne) {
    EXPECT_EQ(eventFieldNumber("060"), 60);
    EXPECT_EQ(eventFieldNumber(""), -1);
    EXPECT_EQ(eventFieldNumber("X"), -1);
    EXPECT_EQ(eventFieldNumber("-1"), -1);
    EXPECT_EQ(fieldInt32Or("ABC", 0), 0);
    EXPECT_EQ(fieldInt64Or("4294967296", -1), 4294967296);
}
