/*
 * Caps a list of findings with one tally per key, kept in a map across the calls to add. Findings
 * within the limit go straight into the result in the order they come; later ones leave only their
 * rows and a count, which take() turns into one closing line per key, in the map's sorted order.
 */
#include "findings/CappedFindings.h"

#include "language/Language.h"

#include <algorithm>
#include <utility>

namespace logcheck {

void CappedFindings::add(const char *kind, std::string_view code, Finding::Kind severity, const Phrase &text,
                         std::vector<int> rows) {
    add(
        kind, code, severity, [&text] { return text; }, std::move(rows));
}

void CappedFindings::add(const char *kind, std::string_view code, Finding::Kind severity,
                         const std::function<Phrase()> &makeText, std::vector<int> rows) {
    const std::string_view key = m_order == SumOrder::ByKind ? std::string_view(kind) : code;
    auto found = m_overflow.find(key);
    if (found == m_overflow.end())
        found = m_overflow.emplace(std::string(key), Overflow{}).first;
    Overflow &overflow = found->second;
    if (overflow.listed < findingsListedPerKind) {
        ++overflow.listed;
        const Phrase text = makeText();
        m_findings.push_back({severity, text.local(), std::move(rows), 1, std::string(code), text.english()});
        return;
    }
    // Overwritten each time, so the closing line bears the code and severity of the last finding
    // summed up under this key.
    overflow.kind = kind;
    overflow.code = code;
    overflow.severity = severity;
    ++overflow.more;
    overflow.rows.insert(overflow.rows.end(), rows.begin(), rows.end());
}

std::vector<Finding> CappedFindings::take() && {
    for (auto &[key, overflow] : m_overflow) {
        if (overflow.more == 0)
            continue;
        // Findings of one kind may share rows (a clock set back names the row before it too): each row once.
        std::sort(overflow.rows.begin(), overflow.rows.end());
        overflow.rows.erase(std::unique(overflow.rows.begin(), overflow.rows.end()), overflow.rows.end());
        // The count is of findings, not rows: rows {4,5} and {5,6} give 2 more over rows 4, 5 and
        // 6. Built before the rows are moved out below.
        const Phrase text =
            phrase(N_("%1 more %2 (rows %3)"),
                   {countPhrase(overflow.more), phrase(overflow.kind, {}), rowRangesPhrase(overflow.rows)});
        m_findings.push_back({overflow.severity, text.local(), std::move(overflow.rows), overflow.more,
                              std::move(overflow.code), text.english()});
    }
    return std::move(m_findings);
}

} // namespace logcheck
