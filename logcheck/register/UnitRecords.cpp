#include "register/UnitRecords.h"

#include "decode/GridLayout.h"

namespace logcheck {

std::vector<UnitRecord> unitRecords(const CheckOutcome &outcome) {
    std::vector<UnitRecord> records;
    if (outcome.kind != LogKind::Transactions)
        return records;
    const int unitColumn = static_cast<int>(TransactionField::UnitId);
    const int dateColumn = static_cast<int>(TransactionField::Date);
    for (std::size_t i = 0; i < outcome.transactionFacts.size(); ++i) {
        const TransactionFacts &facts = outcome.transactionFacts[i];
        const int row = static_cast<int>(i) + 1;
        if (!facts.signatureVerified || facts.missingLine || row >= outcome.cells.rowCount())
            continue;
        records.push_back(
            {row, std::string(outcome.cells.cell(unitColumn, row)), std::string(outcome.cells.cell(dateColumn, row))});
    }
    return records;
}

std::optional<KeyStanding> registerStanding(const CheckOutcome &outcome, const std::vector<KeyRegister> &registers) {
    if (registers.empty() || !outcome.key)
        return std::nullopt;
    return keyStanding(registers, outcome.key->fingerprint, unitRecords(outcome));
}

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

} // namespace logcheck
