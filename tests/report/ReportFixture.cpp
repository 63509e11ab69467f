/*
 * Writes the log into a temporary folder and loads and checks it there, before that folder's
 * object goes out of scope.
 */
#include "ReportFixture.h"

#include "files/LogFile.h"
#include "files/ProgramPath.h"
#include "process/ProcessRun.h"

logcheck::CheckOutcome ReportFixture::processRun(const std::string &log) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("charger.log"), log);
    // The verifier beside the programs, as the window finds it beside itself.
    logcheck::setOwnExecutablePathForTesting(testsupport::binDir() + "/sealview");
    logcheck::LineStore lines = logcheck::loadLogFile(dir.file("charger.log"));
    logcheck::ProcessView quiet;
    logcheck::CheckOutcome outcome = logcheck::processLoadedLog(lines, quiet, dir.path());
    // The path set above outlasts this call, so it is cleared for the tests that follow.
    logcheck::setOwnExecutablePathForTesting(std::nullopt);
    return outcome;
}
