/*
 * Words a check's verdict at three lengths: a word, a headline and a sentence. Each takes a
 * Wording that selects either the fixed English text or the person's language, and hands it on to
 * the helpers, so one text never mixes the two. The headline and the sentence both take their
 * count from problemsText.
 */
#include "present/VerdictText.h"

#include "language/Language.h"

namespace logcheck {

// The text passed in should be a literal marked with N_ at the call, since this function only sees
// a pointer, from which the catalogue's tools can collect nothing.
const char *say(const char *english, Wording wording) {
    return wording == Wording::English ? english : tr(english);
}

// Only a count of 1 takes the singular; 0 reads "0 problems to review".
std::string problemsText(std::size_t problems, Wording wording) {
    // English writes the count ungrouped, as the laid-down English texts do, for the person too.
    const bool english = wording == Wording::English || currentLanguage() == Language::English;
    const std::string count = english ? std::to_string(problems) : localNumber(static_cast<double>(problems), 0);
    return fill(say(problems == 1 ? N_("%1 problem to review") : N_("%1 problems to review"), wording), {count});
}

// NothingChecked is the fallback, so a kind without a case is never reported as passed.
std::string verdictWordText(const CheckVerdict &verdict, Wording wording) {
    switch (verdict.kind) {
    case VerdictKind::Passed:
        return say(N_("PASSED"), wording);
    case VerdictKind::PassedWithProblems:
        return say(N_("PASSED WITH PROBLEMS"), wording);
    case VerdictKind::Failed:
        return say(N_("FAILED"), wording);
    case VerdictKind::NotTrusted:
        return say(N_("NOT TRUSTED"), wording);
    case VerdictKind::Incomplete:
        return say(N_("INCOMPLETE"), wording);
    case VerdictKind::NothingChecked:
        break;
    }
    return say(N_("NOTHING CHECKED"), wording);
}

// The count is added for this one kind, as in "PASSED WITH PROBLEMS (3 problems to review)".
std::string verdictHeadlineText(const CheckVerdict &verdict, Wording wording) {
    if (verdict.kind == VerdictKind::PassedWithProblems)
        return verdictWordText(verdict, wording) + " (" + problemsText(verdict.problems, wording) + ")";
    return verdictWordText(verdict, wording);
}

std::string verdictSentenceText(const CheckVerdict &verdict, Wording wording) {
    switch (verdict.kind) {
    case VerdictKind::Passed:
        return say(N_("Every row passed, and no finding is a problem."), wording);
    // problemsText is set into the sentence as a phrase: "the findings name 3 problems to review:
    // see them below." Its translations must therefore fit after the verb as well as in the
    // headline's brackets.
    case VerdictKind::PassedWithProblems:
        return fill(say(N_("Every row passed, but the findings name %1: see them below."), wording),
                    {problemsText(verdict.problems, wording)});
    case VerdictKind::Failed:
        return say(N_("Not every row passed: see the failed rows and the findings below."), wording);
    // The register is asked first: when it denied the key, the text must not speak of an entered
    // key, which there may not have been.
    case VerdictKind::NotTrusted:
        if (verdict.deniedByRegister)
            return say(N_("Signed with another key than the key register lists for this charger: every signature "
                          "verifies with the log's own key, which the register does not give for it."),
                       wording);
        return say(N_("Signed with another key than the one you entered: every signature verifies with the log's "
                      "own key, which is not the charger's key that was entered."),
                   wording);
    case VerdictKind::Incomplete:
        return say(N_("The check did not finish. It proves nothing about the rows it did not check."), wording);
    case VerdictKind::NothingChecked:
        break;
    }
    return say(N_("The file holds no records that could be checked."), wording);
}

} // namespace logcheck
