#include "verdict/CheckVerdict.h"

namespace logcheck {

namespace {

std::string problemsText(std::size_t problems) {
    return std::to_string(problems) + (problems == 1 ? " problem" : " problems") + " to review";
}

} // namespace

std::string CheckVerdict::word() const {
    switch (kind) {
    case VerdictKind::Passed:
        return "PASSED";
    case VerdictKind::PassedWithProblems:
        return "PASSED WITH PROBLEMS";
    case VerdictKind::Failed:
        return "FAILED";
    case VerdictKind::NotTrusted:
        return "NOT TRUSTED";
    case VerdictKind::Incomplete:
        return "INCOMPLETE";
    case VerdictKind::NothingChecked:
        break;
    }
    return "NOTHING CHECKED";
}

std::string CheckVerdict::headline() const {
    if (kind == VerdictKind::PassedWithProblems)
        return word() + " (" + problemsText(problems) + ")";
    return word();
}

std::string CheckVerdict::sentence() const {
    switch (kind) {
    case VerdictKind::Passed:
        return "Every row passed, and no finding is a problem.";
    case VerdictKind::PassedWithProblems:
        return "Every row passed, but the findings name " + problemsText(problems) + ": see them below.";
    case VerdictKind::Failed:
        return "Not every row passed: see the failed rows and the findings below.";
    case VerdictKind::NotTrusted:
        return "Signed with another key than the one you entered: every signature verifies with the log's own "
               "key, which is not the charger's key that was entered.";
    case VerdictKind::Incomplete:
        return "The check did not finish. It proves nothing about the rows it did not check.";
    case VerdictKind::NothingChecked:
        break;
    }
    return "The file holds no records that could be checked.";
}

std::string CheckVerdict::line() const {
    switch (kind) {
    case VerdictKind::Passed:
        return word() + ": every row passed, no problem to review";
    case VerdictKind::PassedWithProblems:
        return word() + ": " + problemsText(problems) + " \u2014 F8";
    case VerdictKind::Failed:
        return word() + ": not every row passed \u2014 F8 goes to the failed rows";
    case VerdictKind::NotTrusted:
        return word() + ": Signed with another key than the one you entered";
    case VerdictKind::Incomplete:
        return word() + ": the check did not finish";
    case VerdictKind::NothingChecked:
        break;
    }
    return word() + ": no records that could be checked";
}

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
