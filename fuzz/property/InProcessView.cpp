/*
 * Calls the verifier as a plain function in this process, and answers questions about a finished
 * run from the cells, caption, flags and findings of the outcome it refers to.
 */
#include "InProcessView.h"

#include <algorithm>

#include "NullConsole.h"
#include "verifier_exchange.h"
#include "verifier_run.h"

using namespace logcheck;

VerifierEnd InProcessView::runVerifier(const ExchangeFolder &, std::optional<std::size_t>) {
    // The argument count of 2 leaves out the closing null pointer.
    const char *const argv[] = {"sealcheck_file", exchange::in_log_name, nullptr};
    return {sealcheck::exit_status_for(sealcheck::run_verifier(2, argv, nullConsole(), 1)), false};
}

std::string ShownCheck::cell(int col, int row) const {
    const CellTable &cells = m_outcome.cells;
    if (row < 0 || row >= cells.rowCount() || col < 0 || col >= cells.colCount())
        return {};
    return std::string(cells.cell(col, row));
}

bool ShownCheck::green() const {
    if (m_outcome.caption.kind != CaptionKind::Ok)
        return false;
    // Row 0 is the title row, so its flag is not read; with no rows below it the caption alone
    // decides.
    for (int row = 1; row < m_outcome.cells.rowCount(); ++row)
        if (m_outcome.flags.get(row) != 0)
            return false;
    return true;
}

bool ShownCheck::problemNames(int row) const {
    for (const Finding &finding : m_outcome.findings)
        if (finding.kind == Finding::Kind::Problem &&
            std::find(finding.rows.begin(), finding.rows.end(), row) != finding.rows.end())
            return true;
    return false;
}
