#pragma once

#include "process/CheckOutcome.h"
#include "register/KeyStanding.h"

#include <vector>

namespace logcheck {

// The records of a checked log that say which unit signed them: the transaction rows whose signature the verifier
// accepted, with their unit id and time stamp. An event log's events name no unit: none.
std::vector<UnitRecord> unitRecords(const CheckOutcome &outcome);

// The standing of a checked log's key against the registers; none when the log has no key to stand or no
// register is given.
std::optional<KeyStanding> registerStanding(const CheckOutcome &outcome, const std::vector<KeyRegister> &registers);

// The finding a standing adds to a log's findings: a problem for records dated outside their key's validity,
// none otherwise.
std::optional<Finding> validityFinding(const KeyStanding &standing);

// The outcome held against the registers: its key's standing, which the outcome's verdict and findings then take
// (judgeByKeyRegisters). Nothing changes, and none comes back, when no register is given or the log has no key.
std::optional<KeyStanding> standByKeyRegisters(CheckOutcome &outcome, const std::vector<KeyRegister> &registers);

} // namespace logcheck
