#include "decode/TransactionLog.h"

#include "decode/TransactionRow.h"
#include "decode/VerifierSpace.h"

#include <string_view>

namespace logcheck {

namespace {

// Text before the first NUL byte, which ends a line for the verifier, that is more than its white space (the
// classic locale's isspace).
bool holdsText(std::string_view line, bool &endsAtNul) {
    const std::size_t nul = line.find('\0');
    endsAtNul = nul != std::string_view::npos;
    return line.substr(0, nul).find_first_not_of(verifierSpaces) != std::string_view::npos;
}

} // namespace

bool verifierChecksRecord(std::string_view keyLine, std::string_view recordLine) {
    bool endsAtNul = false;
    return holdsText(keyLine, endsAtNul) || (!endsAtNul && holdsText(recordLine, endsAtNul));
}

TransactionResults decodeTransactionResults(LineSpan outLogLines, std::optional<LayoutProblem> layoutProblem,
                                            int keyParseCode) {
    TransactionResults results;
    results.layoutProblem = layoutProblem;
    results.facts.reserve(outLogLines.size());
    results.resultLines = outLogLines.size();

    // Each row's text is about its line plus the type text and the number cells.
    std::size_t textBytes = 0;
    for (const std::string_view line : outLogLines)
        textBytes += line.size() + 64;
    results.rows.reserve(outLogLines.size(), textBytes);

    RowReasonContext context;
    context.keyParseCode = keyParseCode;
    if (layoutProblem)
        context.layoutReason = layoutReason(*layoutProblem);
    TransactionRowDecoder decoder(std::move(context));
    int gridRow = 0;
    for (const std::string_view line : outLogLines) {
        const TransactionRow &row = decoder.decode(++gridRow, line);
        results.facts.push_back(row.facts);
        if (row.empty) {
            results.rows.addRow(row.cells, std::nullopt);
            continue;
        }
        results.rows.addRow(row.cells, row.validity);
        if (row.validity != 0) {
            ++results.errorCount;
            results.reasons.add(gridRow, row.reason);
        }
    }
    return results;
}

ResultCaption transactionCaption(std::size_t resultLines, std::int32_t errorCount) {
    if (resultLines == 0)
        return emptyLogCaption();
    return errorCount == 0 ? okCaption() : errorCountCaption(errorCount);
}

} // namespace logcheck
