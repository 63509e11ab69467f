#pragma once

#include "decode/DecodedRows.h"
#include "decode/LogKind.h"
#include "decode/TransactionRow.h"
#include "findings/Findings.h"
#include "marks/SignedRecords.h"
#include "table/CellTable.h"

#include <span>
#include <vector>

namespace logcheck {

// Problems to review in what the rows show, whatever their verdicts: a cell, or a field of a record that the
// grid does not show, holding a character that reorders or hides text (the rows show it as a mark, the signer
// may have meant a person to read something else), and a cell holding the export's separator ";", which the
// export writes unquoted, so that a spreadsheet reading the file by column splits the cell into columns that
// show text of the forger's choosing. Beside them a note for each record with fields after the ninth, which are
// signed but which the grid does not show.
//
// Of a transaction log (facts[i - 1] for row i), also a row whose "Sequence" shows another number than the one the
// verifier read from its record and checked (a record with eight fields shows 0, its number running into the
// verifier's status marker): what the grid shows there was never checked.
std::vector<Finding> markFindings(LogKind kind, const CellTable &cells, const SignedRecords &records,
                                  std::span<const TransactionFacts> facts = {});
// The same from the decoded rows the grid is filled with, which show the same texts: looked for while the grid is
// filled.
std::vector<Finding> markFindings(LogKind kind, const DecodedRows &rows, const SignedRecords &records,
                                  std::span<const TransactionFacts> facts = {});

} // namespace logcheck
