#include "InProcessView.h"

#include "NullConsole.h"
#include "verifier_exchange.h"
#include "verifier_run.h"

VerifierEnd InProcessView::runVerifier(const std::string &, std::optional<std::size_t>) {
    const char *const argv[] = {"sealcheck_file", exchange::in_log_name, nullptr};
    return {sealcheck::exit_status_for(sealcheck::run_verifier(2, argv, nullConsole(), 1)), false};
}

std::string InProcessView::cell(int col, int row) const {
    if (row < 0 || row >= cells().rowCount() || col < 0 || col >= cells().colCount())
        return {};
    return std::string(cells().cell(col, row));
}

bool InProcessView::green() const {
    if (caption() != okCaption())
        return false;
    for (int row = 1; row < cells().rowCount(); ++row)
        if (rowFlags().get(row) != 0)
            return false;
    return true;
}
