/*
 * Takes one template through the whole property: sign it into log.txt, load and process that file
 * with the in-process verifier, then compare what is shown with what was signed. The two checks
 * run in order, and the clean-log check runs just when the first found nothing broken.
 */
#include "PropertyRun.h"

#include "GreenPromise.h"
#include "InProcessView.h"
#include "decode/LogKind.h"
#include "errors/AppError.h"
#include "files/FileBytes.h"
#include "files/LineStore.h"
#include "files/LogFile.h"
#include "process/ProcessRun.h"
#include "verifier_exchange.h"

using namespace logcheck;

PropertyOutcome runPropertyInput(const LogTemplateSigner &signer, std::string_view logTemplate, bool longLines) {
    const SignedLog log = signer.expand(logTemplate, longLines);
    writeFileBytes("log.txt", log.bytes);

    PropertyOutcome outcome;
    InProcessView view;
    CheckOutcome checked;
    LineStore shownLines;
    LogKind kind = LogKind::Empty;
    try {
        LineStore lines = loadLogFile("log.txt");
        // Filled before processLoadedLog gets the store, and declared outside the try because both
        // checks need the loaded lines after that store is gone.
        shownLines = LineStore(lines.lines());
        kind = logKind(lines);
        checked = processLoadedLog(lines, view, ".");
    } catch (const AppError &) {
        // A refused log leaves broken empty, so it does not count as a broken promise.
        outcome.refused = true;
        return outcome;
    }
    const LineStore outLog = fileExists(exchange::out_log_name) ? loadLineStore(exchange::out_log_name) : LineStore();

    const ShownCheck shown(checked);
    outcome.green = shown.green();
    outcome.rows = shown.rowCount();
    // The facts point into log and the signer, which both outlive the checks.
    const SignedFacts facts{{signer.logKeyBase64(), &log.signedWithLogKey, &log.signedLinesWithLogKey},
                            {signer.forgerKeyBase64(), &log.signedWithForgerKey, &log.signedLinesWithForgerKey}};
    outcome.broken = brokenGreenPromise(shown, kind, shownLines, outLog, facts);
    // Genuine is green as strictly as forged is not.
    if (!outcome.broken)
        outcome.broken = cleanLogNotGreen(shown, kind, shownLines, facts, !log.signedWithForgerKey.empty());
    return outcome;
}
