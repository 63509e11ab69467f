#include "present/FailureText.h"

#include "present/CaptionText.h"
#include "present/NumberWords.h"

#include "language/Language.h"

#include <algorithm>
#include <vector>

namespace logcheck {

namespace {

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

std::string failureText(const CheckOutcome &outcome) {
    if (outcome.verdict.kind != VerdictKind::Failed)
        return {};
    const std::vector<int> rows = failedRows(outcome);
    const bool everyRow =
        outcome.reasons.failsEveryRow() || rows.empty() || static_cast<int>(rows.size()) == outcome.counts.rows;
    if (everyRow) {
        std::string text = tr("This file is not as the charger signed it: do not rely on it.");
        // The reason every row shares, unless a problem among the findings says it already.
        const bool named = std::any_of(outcome.findings.begin(), outcome.findings.end(),
                                       [](const Finding &finding) { return finding.kind == Finding::Kind::Problem; });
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
