#pragma once

#include "language/Phrase.h"
#include "register/KeyRegister.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace logcheck {

// What the registers say of a log's key, for one unit id its records name (or for the log as a whole when its
// records name none: an event log). From best to worst, as a log's standing is its worst unit's.
enum class StandingKind {
    NotListed,       // no register lists the unit or the key: integrity only, as without a register
    Confirmed,       // the register's key for the unit is the log's key
    OtherKeyForUnit, // the register lists the unit with another key: the log was not signed with it
    KeyOfOtherUnit,  // the register lists the log's key for another unit, and not for this one
};

// A signed record as the registers judge it: its grid row, the unit id and the time stamp it carries.
struct UnitRecord {
    int row = 0;
    std::string unit;
    std::string date;
};

struct UnitStanding {
    std::string unit; // empty when the log's records name no unit id
    StandingKind kind = StandingKind::NotListed;
    // Confirmed: the register that lists the key and its SHA-256. OtherKeyForUnit: the register that lists the
    // unit; KeyOfOtherUnit: the one that lists the key.
    std::string registerName;
    std::string registerSha256;
    std::vector<std::string> labels;       // Confirmed: the unit's label; KeyOfOtherUnit: the units it is listed for
    std::vector<std::string> fingerprints; // OtherKeyForUnit: the keys listed for the unit, grouped as shown
    std::vector<std::string> notes;        // the register's notes of the entries that decided
};

struct KeyStanding {
    StandingKind kind = StandingKind::NotListed; // the worst of the units'
    std::vector<UnitStanding> units;             // in the order the records first name them
    // Records of a confirmed unit dated outside every valid_from-valid_to of its key (or with no date that can be
    // read while the key has such limits): grid rows, in increasing order.
    std::vector<int> rowsOutsideValidity;

    bool listed() const { return kind != StandingKind::NotListed; }
    bool trusted() const { return kind == StandingKind::Confirmed; }
    bool notTrusted() const { return kind == StandingKind::OtherKeyForUnit || kind == StandingKind::KeyOfOtherUnit; }
};

// The standing of a key (its fingerprint in any grouping, as KeyDescription gives it) against the registers, for
// the records that signed with it (only records whose signature verified say which unit signed them). A log whose
// records name no unit id is confirmed when the registers list its key, under the units they list it for.
KeyStanding keyStanding(const std::vector<KeyRegister> &registers, const std::string &keyFingerprint,
                        const std::vector<UnitRecord> &records);

// For scripts, in words that stay the same: "not-listed", "confirmed", "other-key-for-unit", "key-of-other-unit".
const char *standingCode(StandingKind kind);

// One sentence per unit, for the person and in English: "key confirmed by the register keys.csv (SHA-256 ...) for
// unit KV42-0017", "NOT TRUSTED: the register keys.csv lists another key for unit KV42-0017 (...)", ...
Phrase unitStandingPhrase(const UnitStanding &unit);
// The key strip's short word: "key confirmed: KV42-0017 (keys.csv)", "NOT TRUSTED: another key for KV42-0017",
// "NOT TRUSTED: key of KV42-0018", "not in the key register".
Phrase standingWord(const KeyStanding &standing);
// The problem of records dated outside their key's validity, naming the rows: "Rows 4-6 are dated outside the
// time the key register gives for the key (valid 2026-01-01 to 2026-06-30)".
Phrase validityPhrase(const KeyStanding &standing);

} // namespace logcheck
