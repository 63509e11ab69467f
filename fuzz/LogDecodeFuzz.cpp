// The decoding of a charger log and of the verifier's out.log into grid rows, verdicts, reasons, findings and
// the label, without running the verifier. The input is the log, then a line "--- out.log ---", then the
// result lines; without that line the whole input is the log and out.log is empty. The last byte before the
// separator's line (or of the input) also stands for the verifier's exit status of an event log.

#include "InLogLines.h"
#include "decode/EventLog.h"
#include "decode/LogKind.h"
#include "decode/SignedLayout.h"
#include "decode/TransactionLog.h"
#include "files/LineList.h"
#include "files/LineStore.h"
#include "findings/Findings.h"
#include "keyinfo/KeyParseCode.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace logcheck;

namespace {

constexpr std::string_view outLogSeparator = "\n--- out.log ---\n";

void decodeAsTransactionLog(const LineStore &log, const LineStore &outLog) {
    const std::optional<LayoutProblem> problem = transactionLayoutProblem(log);
    const int keyParseCode = log.size() >= 2 ? verifierKey(log[1]).parseCode : 0;
    std::vector<std::string> loaded;
    for (std::size_t i = 0; i < log.size(); ++i)
        loaded.emplace_back(log[i]);
    const std::vector<std::string> inLog = transactionInLogLines(std::move(loaded));
    (void)expectedResultLines(inLog);

    const TransactionResults results = decodeTransactionResults(outLog, problem, keyParseCode);
    (void)transactionFindings(results);
    (void)transactionCaption(results);
    if (problem) {
        (void)layoutCaption(*problem);
        (void)layoutReason(*problem);
    }
}

void decodeAsEventLog(const LineStore &log, int verifierStatus) {
    if (eventStartCaption(log))
        return;
    const EventLayout layout = eventLayout(log);
    const std::optional<LayoutProblem> problem = layout.problem;
    // A line fault is named only for a refused log, and names an event line the log has, or the key line or the
    // signature line by name (line 0).
    using Kind = EventLineFault::Kind;
    const auto byName = [](Kind kind) {
        return kind == Kind::KeyLineNotKey || kind == Kind::NulInKeyLine || kind == Kind::SignatureLineNotSignature;
    };
    if (layout.lineFault &&
        (!problem ||
         (byName(layout.lineFault->kind)
              ? layout.lineFault->line != 0
              : layout.lineFault->line < 1 || static_cast<std::size_t>(layout.lineFault->line) > log.size() - 3))) {
        std::fprintf(stderr, "a line fault at line %d of %zu event lines\n", layout.lineFault->line, log.size() - 3);
        std::abort();
    }
    EventResults results = decodeEventLog(log);
    (void)joinEventRecord(log);
    const std::vector<std::string> inLog = eventInLogLines(log);
    if (verifierStatus != 0 || problem)
        applyVerifierVerdict(results, verifierStatus, problem);
    (void)eventFindings(results);
    if (layout.lineFault) {
        applyLineFault(results, *layout.lineFault);
        (void)eventLineFaultFinding(*layout.lineFault);
    }
    (void)eventCaption(verifierStatus, results.errorCount, inLog.empty(), problem);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t cut = input.find(outLogSeparator);
    const std::string_view logBytes = input.substr(0, cut);
    const std::string_view outBytes =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + outLogSeparator.size());
    // Mostly 0, the status of a signature that verified, else any status byte.
    const int lastByte = logBytes.empty() ? 0 : static_cast<unsigned char>(logBytes.back());
    const int verifierStatus = lastByte % 4 == 0 ? 0 : lastByte;

    const LineStore log(splitLines(logBytes));
    const LineStore outLog(splitLines(outBytes));
    // Both decoders take any lines, whatever the header says; the Process run picks one by logKind.
    (void)startCaption(logKind(log));
    decodeAsTransactionLog(log, outLog);
    decodeAsEventLog(log, verifierStatus);
    return 0;
}
