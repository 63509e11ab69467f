#include "present/BannerText.h"

#include "present/CaptionText.h"
#include "present/FailureText.h"
#include "present/VerdictText.h"

#include "language/Language.h"

namespace logcheck {

namespace {

// A key register that names another key is as untrusted as an entered key that differs, but says otherwise why.
bool registerDenies(const CheckOutcome &outcome) {
    return outcome.keyRegister == RegisterJudgement::Denies &&
           !(outcome.keyCheck && *outcome.keyCheck != KeyMatch::Same);
}

// Only a key the person confirmed, by entering it or through a key register, ties the log's signatures to the
// charger: without it a green row proves no more than that a holder of the log's own key signed it.
bool keyConfirmed(const CheckOutcome &outcome) {
    return outcome.keyCheck == KeyMatch::Same ||
           (outcome.keyRegister == RegisterJudgement::Trusts && !outcome.keyCheck);
}

std::string failedText(const CheckOutcome &outcome) {
    const RowCounts &counts = outcome.counts;
    if (onlyTheRowsAreUnsigned(outcome))
        return tr("Do not rely on the rows: the signature verifies, but not where each event begins and ends");
    // Nothing passed: the whole log is in doubt (an event log's one signature, or every record).
    if (counts.passed == 0 || counts.rows == 0)
        return tr("Do not rely on this log: it is not as the charger signed it");
    return fill(counts.failed() == 1 ? tr("Do not rely on this log: %1 of %2 rows is not as the charger signed it")
                                     : tr("Do not rely on this log: %1 of %2 rows are not as the charger signed them"),
                {countText(counts.failed()), countText(counts.rows)});
}

} // namespace

std::string verdictBannerText(const CheckOutcome &outcome) {
    const CheckVerdict &verdict = outcome.verdict;
    switch (verdict.kind) {
    case VerdictKind::Passed:
        if (keyConfirmed(outcome))
            return tr("Passed: every row is as the charger signed it");
        return tr("Passed: every row is as signed with this log's key \u2014 compare the key below with the "
                  "charger's");
    case VerdictKind::PassedWithProblems:
        return fill(tr("Passed, with %1"), {problemsText(verdict.problems)});
    case VerdictKind::Failed:
        return failedText(outcome);
    case VerdictKind::NotTrusted:
        if (registerDenies(outcome))
            return tr("Not trusted: your key register names another key for this charger");
        if (outcome.keyCheck == KeyMatch::Unreadable || !outcome.key)
            return tr("Not trusted: the key you entered could not be compared with this log's key");
        return tr("Not trusted: this log was signed with another key than the one you entered");
    case VerdictKind::Incomplete:
        return tr("Not finished: this check proves nothing about the rows it did not check");
    case VerdictKind::NothingChecked:
        break;
    }
    return tr("Nothing checked: the file holds no records that could be checked");
}

std::string noCheckBannerText() {
    return tr("No log checked yet: press Process and choose a charger log");
}

std::string checkRunningBannerText() {
    return tr("Checking\u2026");
}

std::string otherKeyMarkText() {
    return tr("\u2298 other key");
}

std::string untrustedCellText(const CheckOutcome &outcome, int col, int row, std::string shown) {
    if (outcome.verdict.kind != VerdictKind::NotTrusted || outcome.kind != LogKind::Transactions ||
        col != static_cast<int>(TransactionField::Valid) || !outcome.isFilled(row) || !outcome.passed(row))
        return shown;
    return shown + "  " + otherKeyMarkText();
}

} // namespace logcheck
