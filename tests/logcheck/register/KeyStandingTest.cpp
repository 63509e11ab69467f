// What registers say of a key, unit id by unit id: confirmed with the label, another key for the unit, the key
// under another unit, records outside the key's dates, not listed; the worst unit decides.
#include "register/KeyStanding.h"

#include "keyinfo/KeyDescription.h"

#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logcheck;
using sealsign::KeyKind;
using sealsign::TestKey;

namespace {

std::string fingerprintOf(KeyKind kind) {
    const TestKey key = TestKey::load(kind);
    return describeKeyLine(key.publicKeyBase64() + ",")->fingerprint;
}

const std::string &logKey() {
    static const std::string key = fingerprintOf(KeyKind::Secp256r1);
    return key;
}

const std::string &otherKey() {
    static const std::string key = fingerprintOf(KeyKind::Secp384r1);
    return key;
}

// A CSV register of lines "label;key;valid_from;valid_to" (the key "LOG" or "OTHER").
KeyRegister registerOf(const std::string &name, const std::vector<std::string> &lines) {
    std::string text = "label;key;valid_from;valid_to\n";
    for (std::string line : lines) {
        for (const auto &[word, key] : {std::pair{"LOG", logKey()}, std::pair{"OTHER", otherKey()}})
            if (const std::size_t at = line.find(word); at != std::string::npos)
                line.replace(at, std::string_view(word).size(), key);
        text += line + "\n";
    }
    return KeyRegister::parse(name, text);
}

std::vector<UnitRecord> recordsOf(const std::string &unit, int count, int firstRow = 1) {
    std::vector<UnitRecord> records;
    for (int i = 0; i < count; ++i)
        records.push_back({firstRow + i, unit, "2026-11-30T0" + std::to_string(i % 10) + ":00:00Z"});
    return records;
}

} // namespace

struct StandingCase {
    const char *name;
    std::vector<std::string> lines;
    std::vector<UnitRecord> records;
    StandingKind kind;
    std::vector<std::string> labels; // of the deciding unit
    std::vector<int> outside;
};

class KeyStandings : public testing::TestWithParam<StandingCase> {};

TEST_P(KeyStandings, FollowTheRegister) {
    const StandingCase &c = GetParam();
    const KeyStanding standing = keyStanding({registerOf("fleet.csv", c.lines)}, logKey(), c.records);
    EXPECT_EQ(standing.kind, c.kind) << standingCode(standing.kind);
    EXPECT_EQ(standing.rowsOutsideValidity, c.outside);
    for (const UnitStanding &unit : standing.units) {
        if (unit.kind != c.kind)
            continue;
        EXPECT_EQ(unit.labels, c.labels);
        if (c.kind != StandingKind::NotListed) {
            EXPECT_EQ(unit.registerName, "fleet.csv");
        }
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyStandings,
    testing::Values(
        StandingCase{"confirmed_with_label",
                     {"KV42-0018;OTHER;;", "KV42-0017;LOG;;"},
                     recordsOf("KV42-0017", 3),
                     StandingKind::Confirmed,
                     {"KV42-0017"},
                     {}},
        // Unit ids compare as the log's texts do, folding the ASCII letters.
        StandingCase{"label_in_other_letter_case",
                     {"kv42-0017;LOG;;"},
                     recordsOf("KV42-0017", 3),
                     StandingKind::Confirmed,
                     {"kv42-0017"},
                     {}},
        // Blanks and tabs around a record's unit id show in no cell: the id is still the listed unit's.
        StandingCase{"other_key_for_the_unit_with_a_blank_after_its_id",
                     {"KV42-0017;OTHER;;"},
                     recordsOf("KV42-0017 ", 3),
                     StandingKind::OtherKeyForUnit,
                     {},
                     {}},
        StandingCase{"other_key_for_the_unit_with_a_tab_before_its_id",
                     {"KV42-0017;OTHER;;"},
                     recordsOf("\tKV42-0017", 3),
                     StandingKind::OtherKeyForUnit,
                     {},
                     {}},
        StandingCase{"confirmed_with_blanks_around_the_id",
                     {"KV42-0017;LOG;;"},
                     recordsOf(" KV42-0017 ", 3),
                     StandingKind::Confirmed,
                     {"KV42-0017"},
                     {}},
        StandingCase{"other_key_for_the_unit",
                     {"KV42-0017;OTHER;;"},
                     recordsOf("KV42-0017", 3),
                     StandingKind::OtherKeyForUnit,
                     {},
                     {}},
        StandingCase{"key_under_another_unit",
                     {"KV42-0018;LOG;;"},
                     recordsOf("KV42-0017", 3),
                     StandingKind::KeyOfOtherUnit,
                     {"KV42-0018"},
                     {}},
        StandingCase{"not_listed", {"KV42-0018;OTHER;;"}, recordsOf("KV42-0017", 3), StandingKind::NotListed, {}, {}},
        // Records at 00:00, 01:00 and 02:00; the key holds from 01:00 on.
        StandingCase{"record_before_valid_from",
                     {"KV42-0017;LOG;2026-11-30T01:00:00Z;"},
                     recordsOf("KV42-0017", 3),
                     StandingKind::Confirmed,
                     {"KV42-0017"},
                     {1}},
        StandingCase{"record_after_valid_to_of_a_day",
                     {"KV42-0017;LOG;;2026-11-29"},
                     recordsOf("KV42-0017", 2, 4),
                     StandingKind::Confirmed,
                     {"KV42-0017"},
                     {4, 5}},
        // A replaced key: the old one until 01:30, the log's from then on; the other key's time holds no record.
        StandingCase{"key_replaced_on_the_day",
                     {"KV42-0017;OTHER;;2026-11-30T01:30:00Z", "KV42-0017;LOG;2026-11-30T01:30:00Z;"},
                     recordsOf("KV42-0017", 3),
                     StandingKind::Confirmed,
                     {"KV42-0017"},
                     {1, 2}},
        // Records of two units signed with one key: the unit the key is not listed for is the worst.
        StandingCase{"two_units_one_of_them_another_charger's",
                     {"KV42-0017;LOG;;"},
                     [] {
                         std::vector<UnitRecord> records = recordsOf("KV42-0017", 2);
                         records.push_back({3, "KV42-0099", "2026-11-30T05:00:00Z"});
                         return records;
                     }(),
                     StandingKind::KeyOfOtherUnit,
                     {"KV42-0017"},
                     {}},
        StandingCase{
            "records_without_unit_key_listed", {"KV42-0017;LOG;;"}, {}, StandingKind::Confirmed, {"KV42-0017"}, {}},
        StandingCase{"unreadable_date_under_limits",
                     {"KV42-0017;LOG;2026-01-01;"},
                     {{7, "KV42-0017", "yesterday"}},
                     StandingKind::Confirmed,
                     {"KV42-0017"},
                     {7}}),
    [](const testing::TestParamInfo<StandingCase> &info) {
        std::string name = info.param.name;
        std::erase(name, '\'');
        return name;
    });

// Of several registers, the one that lists the key confirms it; one that lists the unit with another key outranks
// a confirmation elsewhere, since the unit cannot have both.
TEST(KeyStanding, SeveralRegistersEachNamed) {
    const KeyRegister north = registerOf("north.csv", {"KV42-0018;OTHER;;"});
    const KeyRegister south = registerOf("south.csv", {"KV42-0017;LOG;;"});
    const KeyStanding confirmed = keyStanding({north, south}, logKey(), recordsOf("KV42-0017", 2));
    ASSERT_EQ(confirmed.kind, StandingKind::Confirmed);
    EXPECT_EQ(confirmed.units.at(0).registerName, "south.csv");
    EXPECT_EQ(confirmed.units.at(0).registerSha256, south.sha256());
    EXPECT_NE(unitStandingPhrase(confirmed.units.at(0)).english().find("south.csv"), std::string::npos);

    const KeyRegister contrary = registerOf("contrary.csv", {"KV42-0017;OTHER;;"});
    const KeyStanding split = keyStanding({contrary, south}, logKey(), recordsOf("KV42-0017", 2));
    EXPECT_EQ(split.kind, StandingKind::Confirmed)
        << "a unit listed with the log's key in one register is confirmed, whatever else another lists";
    const KeyStanding denied = keyStanding({contrary}, logKey(), recordsOf("KV42-0017", 2));
    EXPECT_EQ(denied.kind, StandingKind::OtherKeyForUnit);
    EXPECT_NE(unitStandingPhrase(denied.units.at(0)).english().find(otherKey()), std::string::npos)
        << "says which key the register lists";
}
