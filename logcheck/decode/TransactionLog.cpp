/*
 * Decodes the verifier's result lines into grid rows, per-row facts, reasons and an error count,
 * one line at a time. decodeTransactionResults() drives the decoder over lines already in memory:
 * it sizes the buffers, adds the lines in order and takes the results. The error count then picks
 * the caption.
 */
#include "decode/TransactionLog.h"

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
    // The first call must run before endsAtNul is read, as it sets it. A key line of blanks leaves
    // the record line to decide, but one with a NUL after its blanks gives false whatever the
    // record holds.
    return holdsText(keyLine, endsAtNul) || (!endsAtNul && holdsText(recordLine, endsAtNul));
}

namespace {

RowReasonContext reasonContext(std::optional<LayoutProblem> layoutProblem, int keyParseCode) {
    RowReasonContext context;
    context.keyParseCode = keyParseCode;
    if (layoutProblem)
        context.layoutReason = layoutReason(*layoutProblem);
    return context;
}

} // namespace

TransactionResultsDecoder::TransactionResultsDecoder(std::optional<LayoutProblem> layoutProblem, int keyParseCode)
    : m_decoder(reasonContext(layoutProblem, keyParseCode)) {
    m_results.layoutProblem = layoutProblem;
}

void TransactionResultsDecoder::reserve(std::size_t lines, std::size_t textBytes) {
    m_results.facts.reserve(lines);
    // Each row's text is about its line plus the type text and the number cells.
    m_results.rows.reserve(lines, textBytes + 64 * lines);
}

void TransactionResultsDecoder::add(std::string_view line) {
    // Rows count from 1 in the order of the calls, which gives RowReasons::add() the increasing
    // rows it needs.
    const int gridRow = static_cast<int>(++m_results.resultLines);
    const TransactionRow &row = m_decoder.decode(gridRow, line);
    // Kept for empty rows too, so the facts of grid row n stand at index n - 1.
    m_results.facts.push_back(row.facts);
    if (row.empty) {
        // An empty row gets no verdict, as opposed to verdict 0, and adds neither an error nor a
        // reason.
        m_results.rows.addRow(row.cells, std::nullopt);
        return;
    }
    m_results.rows.addRow(row.cells, row.validity);
    if (row.validity != 0) {
        ++m_results.errorCount;
        m_results.reasons.add(gridRow, row.reason);
    }
}

TransactionResults decodeTransactionResults(LineSpan outLogLines, std::optional<LayoutProblem> layoutProblem,
                                            int keyParseCode) {
    std::size_t textBytes = 0;
    for (const std::string_view line : outLogLines)
        textBytes += line.size();
    TransactionResultsDecoder decoder(layoutProblem, keyParseCode);
    decoder.reserve(outLogLines.size(), textBytes);
    for (const std::string_view line : outLogLines)
        decoder.add(line);
    return decoder.take();
}

ResultCaption transactionCaption(std::size_t resultLines, std::int32_t errorCount) {
    // Tested before the error count, which is 0 for an empty log as well and would otherwise give
    // "Result: OK!".
    if (resultLines == 0)
        return emptyLogCaption();
    return errorCount == 0 ? okCaption() : errorCountCaption(errorCount);
}

} // namespace logcheck
