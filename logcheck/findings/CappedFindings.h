#pragma once

#include "findings/Findings.h"
#include "language/Phrase.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// Collects findings; of each kind the first findingsListedPerKind are kept one by one, and the rest are summed up
// at the end in one finding that names all their rows once each ("1204 more clocks set back (rows …)"), so that a
// log of a million faults still gives a list a person can read.
class CappedFindings {
public:
    // The order of the lines that sum up the rest: by the kinds' English words or by their codes.
    enum class SumOrder { ByKind, ByCode };

    explicit CappedFindings(SumOrder order) : m_order(order) {}

    // kind is English, marked for the catalogue: the rest of a kind is summed up in its words. code is the kind's
    // stable name for scripts.
    void add(const char *kind, std::string_view code, Finding::Kind severity, const Phrase &text,
             std::vector<int> rows);
    // The same with the text made only for a finding kept one by one: of a million findings of a kind, all but the
    // first few are only counted, and their texts never read.
    void add(const char *kind, std::string_view code, Finding::Kind severity, const std::function<Phrase()> &text,
             std::vector<int> rows);

    // The findings kept, then the lines that sum up the rest.
    std::vector<Finding> take() &&;

private:
    struct Overflow {
        std::size_t listed = 0;
        std::size_t more = 0;
        const char *kind = "";
        std::string code;
        Finding::Kind severity = Finding::Kind::Problem;
        std::vector<int> rows;
    };
    SumOrder m_order;
    std::vector<Finding> m_findings;
    std::map<std::string, Overflow, std::less<>> m_overflow;
};

} // namespace logcheck
