#pragma once

#include "TestSupport.h"

#include "sealsign/TestKey.h"

#include <string>
#include <vector>

// Runs the verifier on an input file in a fresh folder, in this process or as the built program.
namespace testsupport {

struct VerifierOutcome {
    int result = 0;      // in-process: the run's return value; binary: the exit status
    std::string console; // what the run printed
    std::string outLog;  // out.log as written
    bool outLogExists = false;
};

// Lines are joined with LF and a final LF. extraArgs follow the input file name "in.log".
std::string asInputFile(const std::vector<std::string> &lines);

// threads: how many threads check lines; 0 as the program decides (SEALCHECK_THREADS or every CPU).
VerifierOutcome runVerifierInProcess(const std::string &inputBytes, const std::vector<std::string> &extraArgs = {},
                                     unsigned threads = 0);
VerifierOutcome runVerifierBinary(const std::string &inputBytes, const std::vector<std::string> &extraArgs = {});

// The built verifier.
std::string verifierProgram();

// The signer's fixed test key of that kind, loaded once.
const sealsign::TestKey &testKey(sealsign::KeyKind kind);

// A transaction record whose 8th "/"-field is the sequence number.
std::string transactionRecord(const std::string &sequence, const std::string &meter = "1000Wh");
// An event record whose 2nd "/"-field is the sequence number.
std::string eventRecord(const std::string &sequence);

} // namespace testsupport
