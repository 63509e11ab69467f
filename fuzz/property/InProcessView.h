#pragma once

#include "TableView.h"

#include <optional>
#include <string>

// The headless view of a Process run with the verifier's own code run in-process on in.log, as the window
// runs sealcheck_file (one argument, whatever the log's kind) and with the exit status mapped as the window
// maps it. What the run showed stays in the table view, for checking afterwards. The verifier's own code reads
// in.log and writes out.log in the current folder, so the run's exchange folder must be the current one (".").
class InProcessView : public TableView {
public:
    VerifierEnd runVerifier(const std::string &folder, std::optional<std::size_t> resultLines) override;

    // Rows shown below the title row.
    int rowCount() const { return cells().rowCount() > 0 ? cells().rowCount() - 1 : 0; }
    // The cell's text; empty for a cell that was never set or lies outside the grid.
    std::string cell(int col, int row) const;
    // The caption says "Result: OK!" in green and no row that got a flag failed.
    bool green() const;
};
