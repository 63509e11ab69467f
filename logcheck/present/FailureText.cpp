/*
 * Turns a finished check's outcome into the sentence that tells a person what its failure means.
 * failureText goes from the special case to the general one: event rows the signature does not
 * fix, then a failure of the whole file, then a list of single failed rows. The two helpers above
 * it collect the failed rows and write them as ranges.
 */
#include "present/FailureText.h"

#include "present/CaptionText.h"
#include "present/NumberWords.h"

#include "language/Language.h"

#include <algorithm>
#include <vector>

namespace logcheck {

namespace {

// Row 0 is the title row, so counting starts at 1. Rows that are not filled count neither as
// failed nor as passed.
std::vector<int> failedRows(const CheckOutcome &outcome) {
    std::vector<int> rows;
    for (int row = 1; row < outcome.cells.rowCount(); ++row)
        if (outcome.isFilled(row) && !outcome.passed(row))
            rows.push_back(row);
    return rows;
}

std::string joinedRanges(const std::vector<int> &rows) {
    std::string text;
    for (const std::string &range : rowRanges(rows))
        text += (text.empty() ? "" : ", ") + range;
    return text;
}

} // namespace

// The caption alone does not settle it: a finding "signature-rejected" means the signed bytes
// themselves are in doubt, and the milder wording would then be untrue.
bool onlyTheRowsAreUnsigned(const CheckOutcome &outcome) {
    return outcome.kind == LogKind::Events && outcome.caption.kind == CaptionKind::Layout &&
           outcome.caption.layout == LayoutProblem::EventNotWhole &&
           std::none_of(outcome.findings.begin(), outcome.findings.end(),
                        [](const Finding &finding) { return finding.code == "signature-rejected"; });
}

std::string failureText(const CheckOutcome &outcome) {
    if (outcome.verdict.kind != VerdictKind::Failed)
        return {};
    // Must come before the whole-file branch, whose text would say that the file is not as the
    // charger signed it.
    if (onlyTheRowsAreUnsigned(outcome))
        return tr("The log's signature verifies, but it does not fix where one event ends and the next begins, and "
                  "this file's lines do not show it beyond doubt: do not rely on the rows as events.");
    const std::vector<int> rows = failedRows(outcome);
    // A failed verdict without a single failed row counts as a failure of the whole file, since
    // there would be no row to name.
    const bool everyRow =
        outcome.reasons.failsEveryRow() || rows.empty() || static_cast<int>(rows.size()) == outcome.counts.rows;
    if (everyRow) {
        std::string text = tr("This file is not as the charger signed it: do not rely on it.");
        // The reason every row shares, unless a problem among the findings says it already.
        const bool named = std::any_of(outcome.findings.begin(), outcome.findings.end(),
                                       [](const Finding &finding) { return finding.kind == Finding::Kind::Problem; });
        // Tests rows for emptiness first because front() needs an element. Any row's reason would
        // do here, so the first one stands for all.
        if (!rows.empty() && !named)
            if (const std::string why = outcome.reasons.of(rows.front()); !why.empty())
                text += " " + why;
        return text;
    }
    return fill(rows.size() == 1
                    ? tr("%1 of %2 rows failed (row %3): do not rely on it; its reason is listed with the failed rows.")
                    : tr("%1 of %2 rows failed (rows %3): do not rely on them; each one's reason is listed with the "
                         "failed rows."),
                {countText(static_cast<long long>(rows.size())), countText(outcome.counts.rows), joinedRanges(rows)});
}

} // namespace logcheck
