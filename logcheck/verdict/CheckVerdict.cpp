#include "verdict/CheckVerdict.h"

namespace logcheck {

int verdictExitStatus(const CheckVerdict &verdict, bool strict) {
    switch (verdict.kind) {
    case VerdictKind::Passed:
        return 0;
    case VerdictKind::PassedWithProblems:
        return strict ? 2 : 0;
    case VerdictKind::Failed:
    case VerdictKind::NotTrusted:
        return 2;
    case VerdictKind::Incomplete:
        // A check that did not finish proves nothing either way: a technical failure, not a result.
        return 1;
    case VerdictKind::NothingChecked:
        break;
    }
    return 3;
}

// Adds up each finding's count, not the number of findings: three listed problems of count 1 and a
// summary of count 5 make 8.
std::size_t problemCount(const std::vector<Finding> &findings) {
    std::size_t problems = 0;
    for (const Finding &finding : findings)
        if (finding.kind == Finding::Kind::Problem)
            problems += finding.count;
    return problems;
}

CheckVerdict checkVerdict(const ResultCaption &caption, const std::vector<Finding> &findings,
                          std::optional<KeyMatch> keyMatch) {
    const std::size_t problems = problemCount(findings);
    switch (caption.kind) {
    case CaptionKind::Incomplete:
        return {VerdictKind::Incomplete, problems};
    case CaptionKind::EmptyLog:
    case CaptionKind::UnknownFormat:
        return {VerdictKind::NothingChecked, problems};
    case CaptionKind::None:
    case CaptionKind::Errors:
    case CaptionKind::SignatureFailed:
    case CaptionKind::Layout:
        return {VerdictKind::Failed, problems};
    case CaptionKind::Ok:
        break;
    }
    // A key that is not the charger's makes every signature worthless, whatever the rows and findings say.
    if (keyMatch == KeyMatch::Different)
        return {VerdictKind::NotTrusted, problems};
    return {problems == 0 ? VerdictKind::Passed : VerdictKind::PassedWithProblems, problems};
}

} // namespace logcheck
