/*
 * Connects a checked log with the key registers. standByKeyRegisters is the full path:
 * registerStanding collects the verified records and has keyStanding judge the key,
 * validityFinding turns badly dated rows into a finding, and judgeByKeyRegisters receives both for
 * the outcome. The other functions leave the outcome unchanged.
 */
#include "register/UnitRecords.h"

#include "decode/GridLayout.h"
#include "keyinfo/KeyFingerprint.h"
#include "keyinfo/KeyMatch.h"

namespace logcheck {

std::vector<UnitRecord> unitRecords(const CheckOutcome &outcome) {
    std::vector<UnitRecord> records;
    if (outcome.kind != LogKind::Transactions)
        return records;
    for (std::size_t i = 0; i < outcome.transactionFacts.size(); ++i) {
        const TransactionFacts &facts = outcome.transactionFacts[i];
        // Facts count from 0 and grid rows from 1 here, so fact 0 belongs to row 1. A fact whose
        // row the grid does not have is skipped below before its cells are read.
        const int row = static_cast<int>(i) + 1;
        if (!facts.signatureVerified || facts.missingLine || row >= outcome.cells.rowCount())
            continue;
        records.push_back({row, std::string(outcome.field(TransactionField::UnitId, row)),
                           std::string(outcome.field(TransactionField::Date, row))});
    }
    return records;
}

std::optional<KeyStanding> registerStanding(const CheckOutcome &outcome, const std::vector<KeyRegister> &registers) {
    if (registers.empty() || !outcome.key)
        return std::nullopt;
    const std::vector<UnitRecord> records = unitRecords(outcome);
    KeyStanding standing = keyStanding(registers, outcome.key->fingerprint, records);
    // A log key written with its curve's explicit parameters is also the key with the curve named, as a register
    // lists a key given in either form.
    const std::string named = namedKeyForm(outcome.key->der);
    // The second look-up is made only if the named form has different bytes, and its result counts
    // only if it confirms the key. Otherwise the first standing remains, with its register and
    // labels.
    if (standing.kind != StandingKind::Confirmed && named != outcome.key->der) {
        KeyStanding asNamed = keyStanding(registers, keyFingerprint(named), records);
        if (asNamed.kind == StandingKind::Confirmed)
            standing = std::move(asNamed);
    }
    return standing;
}

// All the rows go into one finding, which therefore counts as one problem however many records it
// covers.
std::optional<Finding> validityFinding(const KeyStanding &standing) {
    if (standing.rowsOutsideValidity.empty())
        return std::nullopt;
    const Phrase text = validityPhrase(standing);
    return Finding{.kind = Finding::Kind::Problem,
                   .text = text.local(),
                   .rows = standing.rowsOutsideValidity,
                   .count = 1,
                   .code = "key-validity",
                   .english = text.english()};
}

std::optional<KeyStanding> standByKeyRegisters(CheckOutcome &outcome, const std::vector<KeyRegister> &registers) {
    std::optional<KeyStanding> standing = registerStanding(outcome, registers);
    if (!standing)
        return std::nullopt;
    // A log whose key is denied for one unit can still carry a validity finding, from records of
    // another unit that was confirmed.
    const RegisterJudgement judgement = standing->notTrusted() ? RegisterJudgement::Denies
                                        : standing->trusted()  ? RegisterJudgement::Trusts
                                                               : RegisterJudgement::NotListed;
    judgeByKeyRegisters(outcome, judgement, validityFinding(*standing));
    return standing;
}

} // namespace logcheck
