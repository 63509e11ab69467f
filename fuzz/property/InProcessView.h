#pragma once

#include "process/CheckOutcome.h"
#include "process/ProcessRun.h"

#include <optional>
#include <string>

// A Process run with the verifier's own code run in-process on in.log, as the window runs sealcheck_file (one
// argument, whatever the log's kind) and with the exit status mapped as the window maps it. The verifier's own
// code reads in.log and writes out.log in the current folder, so the run's exchange folder must be the current
// one (".").
class InProcessView : public logcheck::ProcessView {
public:
    logcheck::VerifierEnd runVerifier(const logcheck::ExchangeFolder &folder,
                                      std::optional<std::size_t> resultLines) override;
};

// What a finished run shows, as the oracle reads it.
class ShownCheck {
public:
    explicit ShownCheck(const logcheck::CheckOutcome &outcome) : m_outcome(outcome) {}

    // Rows shown below the title row.
    int rowCount() const { return m_outcome.cells.rowCount() > 0 ? m_outcome.cells.rowCount() - 1 : 0; }
    // The cell's text; empty for a cell that was never set or lies outside the grid.
    std::string cell(int col, int row) const;
    // The caption says "Result: OK!" in green and no row that got a flag failed.
    bool green() const;
    // A problem among the findings names the row: the person is told to look at it.
    bool problemNames(int row) const;
    const logcheck::CheckOutcome &outcome() const { return m_outcome; }

private:
    const logcheck::CheckOutcome &m_outcome;
};
