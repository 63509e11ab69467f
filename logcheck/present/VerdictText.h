#pragma once

#include "present/Wording.h"
#include "verdict/CheckVerdict.h"

#include <cstddef>
#include <string>

namespace logcheck {

// The verdict in words. In English: "PASSED", "PASSED WITH PROBLEMS", "FAILED", "NOT TRUSTED", "INCOMPLETE",
// "NOTHING CHECKED".
std::string verdictWordText(const CheckVerdict &verdict, Wording wording = Wording::Local);
// The word, and for a pass with problems how many: "PASSED WITH PROBLEMS (3 problems to review)".
std::string verdictHeadlineText(const CheckVerdict &verdict, Wording wording = Wording::Local);
// One sentence on what the verdict means for the person, for a report.
std::string verdictSentenceText(const CheckVerdict &verdict, Wording wording = Wording::Local);
// "1 problem to review", "3 problems to review".
std::string problemsText(std::size_t problems, Wording wording = Wording::Local);

} // namespace logcheck
