/*
 * Judges a log's signing key against the key registers, unit by unit, and puts the result into
 * words. keyStanding flattens the registers into one list, gathers the distinct unit ids of the
 * records and has standingOf judge the key for each id; the highest-ranked kind becomes the log's.
 * Records of confirmed units are then held against the validity times of the entries that matched.
 * The phrase functions read the finished structures alone, so they need keyStanding's result but
 * no register.
 */
#include "register/KeyStanding.h"

#include "findings/Timestamp.h"
#include "language/Language.h"
#include "register/RegisterKey.h"

#include <algorithm>

namespace logcheck {

namespace {

// Pairs an entry with the register it came from, so that a verdict can name its source. Both are
// references, so a Listed must not outlive the registers keyStanding was given.
struct Listed {
    const RegisterEntry &entry;
    const KeyRegister &source;
};

// Brings a fingerprint to the form the entries hold, so that a plain == can compare them: "3a5f
// 09c1" becomes "3A5F09C1". Characters other than blanks and a to f pass unchanged.
std::string digitsOf(const std::string &fingerprint) {
    std::string digits;
    for (const char c : fingerprint)
        if (c != ' ')
            digits += c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    return digits;
}

// Keeps the order in which values first appear and drops empty ones. The comparison is exact, so
// "KV42-0017" and "kv42-0017" both stay, although sameUnit takes them for one unit.
void addOnce(std::vector<std::string> &list, const std::string &value) {
    if (!value.empty() && std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

std::string_view withoutBlanksAround(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Unit ids are compared as the log's texts are, folding the ASCII letters only: a register that writes
// "kv42-0017" names the charger whose records say "KV42-0017". Blanks and tabs around an id are not part of it,
// in a record as in the register: no cell or message shows them, so "KV42-0017 " must not pass for a unit the
// register does not list.
bool sameUnit(std::string_view a, std::string_view b) {
    a = withoutBlanksAround(a);
    b = withoutBlanksAround(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// The order of the enumerators in StandingKind is the ranking itself: moving one changes which
// unit decides a log's standing.
int badness(StandingKind kind) {
    return static_cast<int>(kind);
}

// Both ends count as inside, and a limit that is not given leaves its side open.
bool within(const RegisterEntry &entry, std::int64_t at) {
    return (!entry.validFrom || at >= *entry.validFrom) && (!entry.validTo || at <= *entry.validTo);
}

// Tries the kinds in a fixed order: the key listed for this unit wins over everything, then the
// unit listed with another key, then the key listed for another unit. An empty unit accepts a key
// match under any label and otherwise stays NotListed. The entries behind a Confirmed go to
// keyEntries, as pointers into the registers, for the caller's validity check.
UnitStanding standingOf(const std::vector<Listed> &listed, const std::string &key, const std::string &unit,
                        std::vector<const RegisterEntry *> &keyEntries) {
    UnitStanding standing;
    standing.unit = unit;
    const Listed *unitListed = nullptr;
    for (const Listed &l : listed) {
        const bool forUnit = unit.empty() || sameUnit(l.entry.label, unit);
        if (forUnit && l.entry.fingerprint == key) {
            // The first match names the register; later matches, in this register or another, add
            // only their labels, notes and validity times.
            if (standing.kind != StandingKind::Confirmed) {
                standing.kind = StandingKind::Confirmed;
                standing.registerName = l.source.name();
                standing.registerSha256 = l.source.sha256();
            }
            addOnce(standing.labels, l.entry.label);
            addOnce(standing.notes, l.entry.note);
            keyEntries.push_back(&l.entry);
        } else if (!unit.empty() && sameUnit(l.entry.label, unit) && !unitListed) {
            unitListed = &l;
        }
    }
    if (standing.kind == StandingKind::Confirmed || unit.empty())
        return standing;
    if (unitListed) {
        standing.kind = StandingKind::OtherKeyForUnit;
        standing.registerName = unitListed->source.name();
        standing.registerSha256 = unitListed->source.sha256();
        // Walks the whole list again, so that a unit listed with two other keys shows both
        // fingerprints and not just the first one found.
        for (const Listed &l : listed)
            if (sameUnit(l.entry.label, unit)) {
                addOnce(standing.fingerprints, groupedFingerprint(l.entry.fingerprint));
                addOnce(standing.notes, l.entry.note);
            }
        return standing;
    }
    // No entry names the unit if this point is reached, so the labels collected here all belong to
    // other units.
    for (const Listed &l : listed) {
        if (l.entry.fingerprint != key)
            continue;
        if (standing.kind != StandingKind::KeyOfOtherUnit) {
            standing.kind = StandingKind::KeyOfOtherUnit;
            standing.registerName = l.source.name();
            standing.registerSha256 = l.source.sha256();
        }
        addOnce(standing.labels, l.entry.label);
        addOnce(standing.notes, l.entry.note);
    }
    return standing;
}

std::string joinedList(const std::vector<std::string> &values) {
    std::string text;
    for (const std::string &value : values)
        text += (text.empty() ? "" : ", ") + value;
    return text;
}

} // namespace

KeyStanding keyStanding(const std::vector<KeyRegister> &registers, const std::string &keyFingerprint,
                        const std::vector<UnitRecord> &records) {
    std::vector<Listed> listed;
    for (const KeyRegister &keys : registers)
        for (const RegisterEntry &entry : keys.entries())
            listed.push_back({entry, keys});
    const std::string key = digitsOf(keyFingerprint);

    std::vector<std::string> units;
    for (const UnitRecord &record : records)
        addOnce(units, record.unit);
    // An empty id stands for the log as a whole, so the loop below runs once even when there are
    // no records or none names a unit.
    if (units.empty())
        units.emplace_back();

    KeyStanding standing;
    for (const std::string &unit : units) {
        std::vector<const RegisterEntry *> keyEntries;
        UnitStanding unitStanding = standingOf(listed, key, unit, keyEntries);
        // One unit with another key outweighs any number of confirmed ones: Confirmed,
        // OtherKeyForUnit, Confirmed gives OtherKeyForUnit for the log.
        if (badness(unitStanding.kind) > badness(standing.kind))
            standing.kind = unitStanding.kind;
        if (unitStanding.kind == StandingKind::Confirmed) {
            // A key listed with limits holds for the times one of its entries gives; one listed without any
            // holds always.
            const bool limited = std::all_of(keyEntries.begin(), keyEntries.end(),
                                             [](const RegisterEntry *e) { return e->validFrom || e->validTo; });
            for (const UnitRecord &record : records) {
                // One entry without limits makes limited false and spares the unit's records the
                // date check. With the empty unit, the records are all checked.
                if (!limited || (!unit.empty() && !sameUnit(record.unit, unit)))
                    continue;
                const std::optional<std::int64_t> at = parseTimestamp(record.date);
                // A date that cannot be parsed counts as outside. The time has to fall within a
                // single entry, so with January to March and May to June listed, a record from
                // April is outside.
                const bool inside = at && std::any_of(keyEntries.begin(), keyEntries.end(),
                                                      [&](const RegisterEntry *e) { return within(*e, *at); });
                if (!inside)
                    standing.rowsOutsideValidity.push_back(record.row);
            }
        }
        standing.units.push_back(std::move(unitStanding));
    }
    // Two spellings of one unit id are judged as two units, and sameUnit matches the same records
    // to both, so a row can be added twice. Sorting brings such pairs together, which std::unique
    // needs to drop them.
    std::sort(standing.rowsOutsideValidity.begin(), standing.rowsOutsideValidity.end());
    standing.rowsOutsideValidity.erase(
        std::unique(standing.rowsOutsideValidity.begin(), standing.rowsOutsideValidity.end()),
        standing.rowsOutsideValidity.end());
    // Nothing listed for any unit: the log stands as without a register.
    if (standing.kind == StandingKind::NotListed)
        standing.rowsOutsideValidity.clear();
    return standing;
}

// The switch has no default label, so a compiler that warns of unhandled enumerators will point
// here when a kind is added.
const char *standingCode(StandingKind kind) {
    switch (kind) {
    case StandingKind::Confirmed:
        return "confirmed";
    case StandingKind::OtherKeyForUnit:
        return "other-key-for-unit";
    case StandingKind::KeyOfOtherUnit:
        return "key-of-other-unit";
    case StandingKind::NotListed:
        break;
    }
    return "not-listed";
}

// The placeholders are filled by position from the list in braces, so the order of the arguments
// must follow the numbers in the text. The texts inside N_ are also what translations are looked
// up by.
Phrase unitStandingPhrase(const UnitStanding &unit) {
    const Phrase name(unit.registerName);
    const Phrase digest(unit.registerSha256);
    switch (unit.kind) {
    case StandingKind::Confirmed:
        if (unit.unit.empty())
            return phrase(N_("key confirmed by the key register %1 (SHA-256 %2), listed for %3; the records name no "
                             "unit id"),
                          {name, digest, Phrase(joinedList(unit.labels))});
        return phrase(N_("key confirmed by the key register %1 (SHA-256 %2) for unit %3"),
                      {name, digest, Phrase(unit.unit)});
    case StandingKind::OtherKeyForUnit:
        return phrase(N_("NOT TRUSTED: the key register %1 (SHA-256 %2) lists another key for unit %3 (SHA-256 %4); "
                         "the log was not signed with it"),
                      {name, digest, Phrase(unit.unit), Phrase(joinedList(unit.fingerprints))});
    case StandingKind::KeyOfOtherUnit:
        return phrase(N_("NOT TRUSTED: the key register %1 (SHA-256 %2) lists the log's key for unit %3, not for unit "
                         "%4, which the records name"),
                      {name, digest, Phrase(joinedList(unit.labels)), Phrase(unit.unit)});
    case StandingKind::NotListed:
        break;
    }
    if (unit.unit.empty())
        return phrase(N_("the key registers list neither the log's key nor a unit of its records: integrity only"), {});
    return phrase(N_("the key registers list neither the log's key nor unit %1: integrity only"), {Phrase(unit.unit)});
}

// The first unit whose kind equals the log's speaks for the whole log. A KeyStanding without units
// finds none and gets the same words as one that is not listed.
Phrase standingWord(const KeyStanding &standing) {
    const UnitStanding *deciding = nullptr;
    for (const UnitStanding &unit : standing.units)
        if (unit.kind == standing.kind) {
            deciding = &unit;
            break;
        }
    if (!deciding)
        return phrase(N_("not in the key register"), {});
    switch (standing.kind) {
    case StandingKind::Confirmed: {
        // Labels of all units are merged, but the register named is the first confirmed unit's.
        // Where the log's kind is Confirmed, its other units can only be NotListed, and those
        // carry no labels.
        std::vector<std::string> labels;
        for (const UnitStanding &unit : standing.units)
            for (const std::string &label : unit.labels)
                addOnce(labels, label);
        return phrase(N_("key confirmed: %1 (%2)"), {Phrase(joinedList(labels)), Phrase(deciding->registerName)});
    }
    case StandingKind::OtherKeyForUnit:
        return phrase(N_("NOT TRUSTED: another key for %1"), {Phrase(deciding->unit)});
    case StandingKind::KeyOfOtherUnit:
        return phrase(N_("NOT TRUSTED: key of %1"), {Phrase(joinedList(deciding->labels))});
    case StandingKind::NotListed:
        break;
    }
    return phrase(N_("not in the key register"), {});
}

Phrase validityPhrase(const KeyStanding &standing) {
    const std::vector<int> &rows = standing.rowsOutsideValidity;
    std::string listed;
    // At most eight rows are spelled out: for rows 2 to 11 the list reads "2, 3, 4, 5, 6, 7, 8, 9,
    // …", while the count before it still says 10.
    for (std::size_t i = 0; i < rows.size() && i < 8; ++i)
        listed += (i > 0 ? ", " : "") + std::to_string(rows[i]);
    if (rows.size() > 8)
        listed += ", \u2026";
    return phrase(N_("%1 records are dated outside the time the key register gives for their key (valid_from to "
                     "valid_to): rows %2"),
                  {integerPhrase(static_cast<long long>(rows.size())), Phrase(listed)});
}

} // namespace logcheck
