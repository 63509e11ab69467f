// The one verdict of a check from its caption, findings and key check: which of the three decides, and how many
// problems a pass leaves to review, counted as the findings stand for them.
#include "present/VerdictText.h"
#include "verdict/CheckVerdict.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace logcheck;

namespace {

Finding problem(std::size_t count = 1) {
    return {Finding::Kind::Problem, "a problem", {1}, count, "reading-down", "a problem"};
}

Finding note() {
    return {Finding::Kind::Note, "a note", {1}, 1, "sequence-limits", "a note"};
}

} // namespace

TEST(CheckVerdict, CaptionFindingsAndKey) {
    const struct {
        const char *name;
        ResultCaption caption;
        std::vector<Finding> findings;
        std::optional<KeyMatch> key;
        std::string headline;
    } cases[] = {
        {"green, notes only", okCaption(), {note(), note()}, std::nullopt, "PASSED"},
        {"green, key confirmed", okCaption(), {}, KeyMatch::Same, "PASSED"},
        {"green with one problem",
         okCaption(),
         {note(), problem()},
         std::nullopt,
         "PASSED WITH PROBLEMS (1 problem to review)"},
        // The line that sums up the rest of a kind counts for each of them.
        {"green, problems summed up",
         okCaption(),
         {problem(), problem(), problem(1203)},
         KeyMatch::Same,
         "PASSED WITH PROBLEMS (1205 problems to review)"},
        {"green, another key", okCaption(), {}, KeyMatch::Different, "NOT TRUSTED"},
        {"green with problems, another key", okCaption(), {problem()}, KeyMatch::Different, "NOT TRUSTED"},
        {"green, entry no key", okCaption(), {}, KeyMatch::Unreadable, "PASSED"},
        {"errors counted", errorCountCaption(2), {}, std::nullopt, "FAILED"},
        {"red and another key", signatureFailedCaption(154), {problem()}, KeyMatch::Different, "FAILED"},
        {"incomplete", incompleteCaption({VerifierEndKind::Cancelled, 0, 3, 9}), {}, KeyMatch::Different, "INCOMPLETE"},
        {"empty log", emptyLogCaption(), {}, std::nullopt, "NOTHING CHECKED"},
        {"unknown format", unknownFormatCaption(), {}, KeyMatch::Same, "NOTHING CHECKED"},
        // Only "Result: OK!" passes: a layout check that failed fails the log whatever the rows say, and a run
        // that set no caption passes nothing.
        {"layout refused", layoutCaption(LayoutProblem::KeyNotAsRead), {}, KeyMatch::Same, "FAILED"},
        {"no caption", ResultCaption{}, {}, std::nullopt, "FAILED"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CheckVerdict verdict = checkVerdict(c.caption, c.findings, c.key);
        EXPECT_EQ(verdictHeadlineText(verdict, Wording::English), c.headline);
        EXPECT_EQ(verdict.passed(), c.headline.starts_with("PASSED"));
    }
}
