/*
 * Gives input bytes to the verifier either by a call within this process or by starting the built
 * program, and reports both as a VerifierOutcome. Each run has its own TempDir as working folder,
 * with the input in in.log, and out.log is collected from there before the folder goes. The
 * remaining functions supply keys and record texts for building inputs.
 */
#include "VerifierHarness.h"

#include "verifier_run.h"

#include <cstdio>
#include <cstdlib>
#include <map>

using namespace logcheck;

namespace testsupport {

std::string asInputFile(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

namespace {

void collectOutLog(const TempDir &dir, VerifierOutcome &outcome) {
    outcome.outLogExists = fileExists(dir.file("out.log"));
    if (outcome.outLogExists)
        outcome.outLog = readFile(dir.file("out.log"));
}

} // namespace

VerifierOutcome runVerifierInProcess(const std::string &inputBytes, const std::vector<std::string> &extraArgs,
                                     unsigned threads) {
    TempDir dir;
    writeFile(dir.file("in.log"), inputBytes);
    std::vector<const char *> argv = {"sealcheck", "in.log"};
    for (const std::string &arg : extraArgs)
        argv.push_back(arg.c_str());

    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *console = open_memstream(&buffer, &size);
    VerifierOutcome outcome;
    {
        // The working folder belongs to the whole process, so this block keeps the change as short
        // as the run itself.
        WorkingDirectory cwd(dir.path());
        outcome.result = sealcheck::run_verifier(static_cast<int>(argv.size()), argv.data(), console, threads);
    }
    // Closing the stream brings buffer and size up to date, so it must precede the copy; the
    // buffer is then ours to free.
    std::fclose(console);
    outcome.console.assign(buffer, size);
    std::free(buffer);
    collectOutLog(dir, outcome);
    return outcome;
}

std::string verifierProgram() {
    return binDir() + "/sealcheck_file";
}

VerifierOutcome runVerifierBinary(const std::string &inputBytes, const std::vector<std::string> &extraArgs) {
    TempDir dir;
    writeFile(dir.file("in.log"), inputBytes);
    std::vector<std::string> args = {"in.log"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const ProgramResult run = runProgram(verifierProgram(), args, dir.path());
    VerifierOutcome outcome;
    // Negative when a signal ended the program, as runProgram reports it.
    outcome.result = run.exitStatus;
    outcome.console = run.standardOutput;
    collectOutLog(dir, outcome);
    return outcome;
}

const sealsign::TestKey &testKey(sealsign::KeyKind kind) {
    // Map entries stay in place when others are added, so references returned earlier remain
    // valid.
    static std::map<sealsign::KeyKind, sealsign::TestKey> keys;
    auto it = keys.find(kind);
    if (it == keys.end())
        it = keys.emplace(kind, sealsign::TestKey::load(kind)).first;
    return it->second;
}

std::string transactionRecord(const std::string &sequence, const std::string &meter) {
    // The meter is the seventh field; a "/" inside either argument would shift the fields after
    // it.
    return "1/2018-01-29T14:30:00Z/UNIT7/1/04A1B2C3/T100/" + meter + "/" + sequence + "/0";
}

std::string eventRecord(const std::string &sequence) {
    return "2018-01-29T14:30:00Z/" + sequence + "/60/Charger start";
}

} // namespace testsupport
