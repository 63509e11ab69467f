/*
 * Keeps a check's verdict in step with its inputs and looks up single rows of the outcome. An
 * entered key and a register judgement are each stored in the outcome first, then decideVerdict
 * works the whole verdict out anew, so either may come first. The row lookups answer a wrong log
 * kind or a row out of range with an empty value.
 */
#include "process/CheckOutcome.h"

namespace logcheck {

std::string_view CheckOutcome::field(TransactionField field, int row) const {
    if (kind != LogKind::Transactions || row <= 0 || row >= cells.rowCount())
        return {};
    return cells.cell(static_cast<int>(field), row);
}

std::string_view CheckOutcome::field(EventField field, int row) const {
    if (kind != LogKind::Events || row <= 0 || row >= cells.rowCount())
        return {};
    return cells.cell(static_cast<int>(field), row);
}

const TransactionFacts *CheckOutcome::transactionFactsOf(int row) const {
    // The facts have no entry for the title row: with 3 facts, row 3 is the last valid one.
    if (kind != LogKind::Transactions || row <= 0 || static_cast<std::size_t>(row) > transactionFacts.size())
        return nullptr;
    return &transactionFacts[static_cast<std::size_t>(row - 1)];
}

const EventFacts *CheckOutcome::eventFactsOf(int row) const {
    if (kind != LogKind::Events || row <= 0 || static_cast<std::size_t>(row) > eventFacts.size())
        return nullptr;
    return &eventFacts[static_cast<std::size_t>(row - 1)];
}

void confirmEnteredKey(CheckOutcome &outcome, std::optional<std::string> entry) {
    outcome.keyEntry = std::move(entry);
    outcome.keyConfirmation.reset();
    outcome.keyCheck.reset();
    if (outcome.keyEntry) {
        if (outcome.key)
            outcome.keyConfirmation = confirmKey(*outcome.key, *outcome.keyEntry);
        if (outcome.keyConfirmation)
            outcome.keyCheck = outcome.keyConfirmation->match;
        else if (outcome.keyLine)
            outcome.keyCheck = KeyMatch::Different;
    }
    decideVerdict(outcome);
}

void judgeByKeyRegisters(CheckOutcome &outcome, RegisterJudgement judgement, std::optional<Finding> finding) {
    outcome.keyRegister = judgement;
    if (finding)
        outcome.findings.push_back(std::move(*finding));
    decideVerdict(outcome);
}

void decideVerdict(CheckOutcome &outcome) {
    std::optional<KeyMatch> keyMatch = outcome.keyCheck;
    // A denial outweighs even an entered key that matched, while trust only fills in where no
    // entry was judged, so a differing entry stays Different.
    if (outcome.keyRegister == RegisterJudgement::Denies)
        keyMatch = KeyMatch::Different;
    else if (!keyMatch && outcome.keyRegister == RegisterJudgement::Trusts)
        keyMatch = KeyMatch::Same;
    outcome.verdict = checkVerdict(outcome.caption, outcome.findings, keyMatch);
    // Set last, because checkVerdict's result replaces the whole verdict. An entry that itself
    // differs keeps the flag false.
    outcome.verdict.deniedByRegister = outcome.verdict.kind == VerdictKind::NotTrusted &&
                                       outcome.keyRegister == RegisterJudgement::Denies &&
                                       outcome.keyCheck != KeyMatch::Different;
}

RowCounts countRows(const CellTable &cells, const RowFlagTable &flags) {
    RowCounts counts;
    // Row 0 holds the titles. An empty row's flag may be 0, so without the text test it would
    // count as passed.
    for (int row = 1; row < cells.rowCount(); ++row)
        if (cells.hasTextBesideNumber(row)) {
            ++counts.rows;
            counts.passed += flags.get(row) == 0 ? 1 : 0;
        }
    return counts;
}

} // namespace logcheck
