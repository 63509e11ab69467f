#pragma once

#include "decode/ResultCaption.h"
#include "findings/Findings.h"
#include "keyinfo/KeyMatch.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace logcheck {

// The one overall verdict of a check. The caption keeps its laid-down text and colour; the verdict adds what
// the caption cannot say: that a green log holds problems to review, or was signed with a key other than the
// one the person entered. Every output of a check says it first and in the same words (present/VerdictText.h).
enum class VerdictKind {
    Passed,             // every row passed and no finding is a problem
    PassedWithProblems, // every row passed, but problems wait to be reviewed
    Failed,             // a row or the whole log failed
    NotTrusted,         // every row passed, but not with the key the person entered
    Incomplete,         // the check did not finish
    NothingChecked,     // an empty log, or a file of unknown format
};

struct CheckVerdict {
    VerdictKind kind;
    std::size_t problems = 0; // problems the findings name, also beside a failure
    // Not trusted because an operator's key register lists another key for the charger (or this key for another
    // charger), not because of a key the person entered.
    bool deniedByRegister = false;

    // Whether the rows may be taken as the charger's (PASSED, PASSED WITH PROBLEMS).
    bool passed() const { return kind == VerdictKind::Passed || kind == VerdictKind::PassedWithProblems; }

    friend bool operator==(const CheckVerdict &, const CheckVerdict &) = default;
};

// A red caption fails the check ("Result: Check incomplete (...)" leaves it incomplete, "Log is empty!" and
// "Result: File format unknown" check nothing); a green one with an entered key that differs is not trusted,
// with a problem among the findings it passes with problems. keyMatch is the outcome of comparing the log's key
// with the one the person entered, none when they entered none.
CheckVerdict checkVerdict(const ResultCaption &caption, const std::vector<Finding> &findings,
                          std::optional<KeyMatch> keyMatch);

// The exit status a script reads of a verdict: 0 passed (with problems too, unless strict), 2 failed or not
// trusted (or, strict, problems to review), 1 a check that did not finish, 3 nothing checked.
int verdictExitStatus(const CheckVerdict &verdict, bool strict);

// The problems the findings stand for: a line that sums up the rest of a kind counts for each it sums up.
std::size_t problemCount(const std::vector<Finding> &findings);

} // namespace logcheck
