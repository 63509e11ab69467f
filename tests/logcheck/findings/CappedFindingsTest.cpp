// Past findingsListedPerKind of a kind, the rest of it is summed up in one finding.
#include "findings/CappedFindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logcheck;

namespace {

// Adds count findings of a kind, the i-th naming rows first + i and the row after it, as a clock set back does.
void addOverlapping(CappedFindings &list, const char *kind, const char *code, Finding::Kind severity, int first,
                    std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const int row = first + static_cast<int>(i);
        list.add(kind, code, severity, phrase("one finding", {}), {row, row + 1});
    }
}

TEST(CappedFindings, SumsUpTheRestNamingEachRowOnce) {
    CappedFindings list(CappedFindings::SumOrder::ByKind);
    addOverlapping(list, "clocks set back", "clock-back", Finding::Kind::Note, 1, findingsListedPerKind + 3);
    const std::vector<Finding> found = std::move(list).take();
    ASSERT_EQ(found.size(), findingsListedPerKind + 1);
    EXPECT_EQ(found.front().code, "clock-back");
    EXPECT_EQ(found.front().count, 1u);
    const Finding &rest = found.back();
    const int firstRest = static_cast<int>(findingsListedPerKind) + 1;
    EXPECT_EQ(rest.english, "3 more clocks set back (rows " + std::to_string(firstRest) + "\u2013" +
                                std::to_string(firstRest + 3) + ")");
    EXPECT_EQ(rest.rows, (std::vector<int>{firstRest, firstRest + 1, firstRest + 2, firstRest + 3}));
    EXPECT_EQ(rest.count, 3u);
    EXPECT_EQ(rest.code, "clock-back");
    EXPECT_EQ(rest.kind, Finding::Kind::Note);
}

// The lines that sum up two kinds come in the order the list was made for; the findings kept, in the order added.
TEST(CappedFindings, SumsUpInTheOrderAsked) {
    struct Case {
        CappedFindings::SumOrder order;
        std::vector<std::string> codes;
    };
    for (const Case &c : {Case{CappedFindings::SumOrder::ByKind, {"z-code", "a-code"}},
                          Case{CappedFindings::SumOrder::ByCode, {"a-code", "z-code"}}}) {
        CappedFindings list(c.order);
        addOverlapping(list, "b kind", "a-code", Finding::Kind::Problem, 1, findingsListedPerKind + 1);
        addOverlapping(list, "a kind", "z-code", Finding::Kind::Problem, 5000, findingsListedPerKind + 1);
        const std::vector<Finding> found = std::move(list).take();
        ASSERT_EQ(found.size(), 2 * findingsListedPerKind + 2);
        EXPECT_EQ(found[findingsListedPerKind - 1].code, "a-code");
        EXPECT_EQ(found[findingsListedPerKind].code, "z-code");
        EXPECT_EQ(found[2 * findingsListedPerKind].code, c.codes[0]);
        EXPECT_EQ(found[2 * findingsListedPerKind + 1].code, c.codes[1]);
    }
}

} // namespace
