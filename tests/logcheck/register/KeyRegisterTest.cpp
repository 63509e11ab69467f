// Reading an operator's key register: CSV with either delimiter and any column order, keys in every form, a PEM
// bundle, and each bad line refused by its number.
#include "register/KeyRegister.h"
#include "SignerKey.h"
#include "register/RegisterError.h"

#include "keyinfo/KeyDescription.h"

#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logcheck;
using sealsign::KeyKind;
using sealsign::TestKey;

namespace {

// The comma is added because describeKeyLine takes a log's key line, which ends in one. Its
// fingerprint has blanks in it, while a register entry holds the bare digits, so they are removed
// before the two are compared. The result is used unchecked, so the key must be one it can read.
std::string digitsOf(const TestKey &key) {
    std::string fingerprint = describeKeyLine(key.publicKeyBase64() + ",")->fingerprint;
    std::erase(fingerprint, ' ');
    return fingerprint;
}

// Base64 is wrapped at 64 characters. With its BEGIN and END lines the block of p256() takes four
// lines and that of p384() five, and the line numbers expected for PEM bundles below depend on
// this.
std::string pemOf(const TestKey &key) {
    const std::string base64 = key.publicKeyBase64();
    std::string text = "-----BEGIN PUBLIC KEY-----\n";
    for (std::size_t at = 0; at < base64.size(); at += 64)
        text += base64.substr(at, 64) + "\n";
    return text + "-----END PUBLIC KEY-----\n";
}

// An empty result means that the text was accepted, or that it was refused without naming a line.
// Tests for the second kind therefore use EXPECT_THROW instead. Exceptions of other types pass
// through and fail the test.
std::vector<int> badLinesOf(const std::string &text) {
    try {
        KeyRegister::parse("keys.csv", text);
    } catch (const RegisterError &error) {
        std::vector<int> lines;
        for (const RegisterError::BadLine &bad : error.badLines())
            lines.push_back(bad.line);
        return lines;
    }
    return {};
}

} // namespace

struct ReadCase {
    const char *name;
    std::string text;
};

class RegisterForms : public testing::TestWithParam<ReadCase> {};

// Every form lists the same two keys, P-256 for KV42-0017 and P-384 for KV42-0018.
TEST_P(RegisterForms, ListsBothKeysWithTheirUnits) {
    // Entries come in the order of the text. Whether a key was given as base64, PEM or
    // fingerprint, its entry must end up with the same bare digits.
    const KeyRegister keys = KeyRegister::parse("keys", GetParam().text);
    ASSERT_EQ(keys.entries().size(), 2u);
    EXPECT_EQ(keys.entries()[0].label, "KV42-0017");
    EXPECT_EQ(keys.entries()[0].fingerprint, digitsOf(p256()));
    EXPECT_EQ(keys.entries()[1].label, "KV42-0018");
    EXPECT_EQ(keys.entries()[1].fingerprint, digitsOf(p384()));
    // Only the length is checked, 32 bytes as hex digits, because each form has a different text
    // and so a different digest.
    EXPECT_EQ(keys.sha256().size(), 64u);
}

// Each text has its own trap: a delimiter inside quotes, a quoted field running over several
// lines, an empty line between records, a byte order mark stuck to the first column name. In the
// bundle the comment right above a block is its label, with or without a blank after the hash,
// while the fleet comment at the top names no key.
INSTANTIATE_TEST_SUITE_P(
    Forms, RegisterForms,
    testing::Values(ReadCase{"semicolons_base64", "label;key\nKV42-0017;" + p256().publicKeyBase64() + "\nKV42-0018;" +
                                                      p384().publicKeyBase64() + "\n"},
                    ReadCase{"commas_crlf_columns_swapped_fingerprints", "Key,Unit ID,Note\r\n" + digitsOf(p256()) +
                                                                             ",KV42-0017,\"yard, north\"\r\n" +
                                                                             digitsOf(p384()) + ",KV42-0018,\r\n"},
                    ReadCase{"quoted_pem_blocks_over_lines", "unit_id;public_key\nKV42-0017;\"" + pemOf(p256()) +
                                                                 "\"\n\nKV42-0018;\"" + pemOf(p384()) + "\"\n"},
                    ReadCase{"cr_line_ends",
                             "label;key\rKV42-0017;" + digitsOf(p256()) + "\rKV42-0018;" + digitsOf(p384()) + "\r"},
                    ReadCase{"byte_order_mark_and_no_last_line_end",
                             "\xEF\xBB\xBFlabel,key,valid_from,valid_to\nKV42-0017," + p256().publicKeyBase64() +
                                 ",2026-01-01,\nKV42-0018," + p384().publicKeyBase64() + ",,2027-12-31T23:59:59Z"},
                    ReadCase{"pem_bundle_with_comments", "# fleet north, as of 2026-12\n\n# KV42-0017\n" +
                                                             pemOf(p256()) + "\n#KV42-0018\n" + pemOf(p384())}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// A date without a time means the first second of that day in valid_from and the last in valid_to,
// so a key with the same date in both holds for that whole day.
TEST(KeyRegister, ValidityDaysCountWhole) {
    const KeyRegister keys = KeyRegister::parse("keys", "label;key;valid_from;valid_to\nKV42-0017;" + digitsOf(p256()) +
                                                            ";2026-11-30;2026-11-30\n");
    ASSERT_EQ(keys.entries().size(), 1u);
    // 2026-11-30T00:00:00Z and 23:59:59Z.
    EXPECT_EQ(keys.entries()[0].validFrom, 1'795'996'800);
    // A day has 24 * 3600 = 86,400 seconds, and from its first second to its last is one less.
    EXPECT_EQ(*keys.entries()[0].validTo - *keys.entries()[0].validFrom, 86'399);
}

struct BadCase {
    const char *name;
    std::string text;
    std::vector<int> lines;
};

class BadRegisterLines : public testing::TestWithParam<BadCase> {};

// The register is refused whole, and each bad line is named, not only the first.
TEST_P(BadRegisterLines, AreRefusedByNumber) {
    // The lists must match in full and in order, so a good line reported as bad fails the test
    // just as a missed one does.
    EXPECT_EQ(badLinesOf(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadRegisterLines,
    testing::Values(
        BadCase{"key_cut_short_and_no_key",
                "label;key\nKV42-0017;" + p256().publicKeyBase64().substr(0, 40) + "\nKV42-0018;" +
                    p384().publicKeyBase64() + "\nKV42-0019;hello\n",
                {2, 4}},
        // Saved with CR line ends alone: the lines are counted as an editor shows them.
        BadCase{"cr_line_ends", "label;key\rKV42-0017;" + digitsOf(p256()) + "\rKV42-0018;no key\r", {3}},
        BadCase{"fingerprint_one_digit_short", "label;key\nKV42-0017;" + digitsOf(p256()).substr(1) + "\n", {2}},
        BadCase{"misspelt_validity_column", "label;key;vaild_to\nKV42-0017;" + digitsOf(p256()) + ";2026-12-31\n", {1}},
        BadCase{"no_key_column", "label;note\nKV42-0017;yard\n", {1}},
        BadCase{"wrong_field_count_and_bad_dates",
                "label;key;valid_from;valid_to\nKV42-0017;" + digitsOf(p256()) + ";2026-13-01;\nKV42-0018;" +
                    digitsOf(p384()) + "\nKV42-0020;" + digitsOf(p384()) + ";2026-12-31;2026-01-01\n",
                {2, 3, 4}},
        BadCase{"label_that_is_no_unit_id",
                "label;key\nKV42/0017;" + digitsOf(p256()) + "\n;" + digitsOf(p384()) + "\n",
                {2, 3}},
        BadCase{"stray_quote", "label;key\nKV\"42;" + digitsOf(p256()) + "\nKV42-0018;" + digitsOf(p384()) + "\n", {2}},
        BadCase{"pem_bundle_block_without_label_and_stray_text",
                pemOf(p256()) + "# KV42-0018\n" + pemOf(p384()) + "this is no key\n",
                {1, 11}},
        BadCase{"pem_bundle_block_not_closed",
                "# KV42-0017\n-----BEGIN PUBLIC KEY-----\n" + p256().publicKeyBase64() + "\n",
                {2}}),
    [](const testing::TestParamInfo<BadCase> &info) { return std::string(info.param.name); });

TEST(KeyRegister, RefusesWhatIsNoRegister) {
    // The length 11 is needed to get the NUL byte into the string; without it the constructor
    // would stop there and leave only "label;key".
    for (const std::string &text : {std::string(), std::string("label;key\n"), std::string("label;key\0\n", 11)})
        EXPECT_THROW(KeyRegister::parse("keys", text), RegisterError) << text;
    // A path that yields no register, or cannot be opened at all, must raise the same exception
    // type as bad text, so that a caller needs one handler for both.
    EXPECT_THROW(KeyRegister::read("/dev/null"), RegisterError);
    EXPECT_THROW(KeyRegister::read("/nonexistent/keys.csv"), RegisterError);
}
