#pragma once

#include "sealsign/LogOptions.h"
#include "sealsign/TestKey.h"

#include <string>
#include <string_view>
#include <vector>

namespace sealsign {

// Whole charger log files, byte for byte as the charger exports them, signed with a test key.
//
// Transaction log:            Event log:
//   header line                 header line
//   KEY,                        KEY,
//   DATA,SIGHEX   (per record)  event line    (per event, no comma in it)
//                               ,SIGHEX       (one signature over all event lines joined)
//
// Record and event texts are used as given, even if they hold commas or line ends, so that tests can build broken
// logs too. Damage and line ends come from LogOptions. All functions throw std::out_of_range for a damage index
// beyond the records (events), std::invalid_argument for a wrong key equal to the log's key or a flip that finds
// nothing to change.

inline constexpr std::string_view kTransactionLogHeader = "Kerva transactions export";
inline constexpr std::string_view kEventLogHeader = "Kerva eventlog2 export";

// One transaction record and the hex signature over SHA-256 of its data.
struct SignedRecord {
    std::string data;
    std::string signatureHex;
};

// Signing is what makes a large transaction log slow (one signature per record, about a millisecond each with the
// EC keys); signing once and building the variants from the same signatures is the cheap path for big fixtures.
std::vector<SignedRecord> signRecords(const TestKey &signer, const std::vector<std::string> &records,
                                      bool upperCaseHex = false);

// A transaction log of the records (type/date/unit id/channel/identification/transaction id/meterWh/sequence/
// error code), each signed with key, or with options.damage.wrongKey when that is set.
std::string transactionLog(const TestKey &key, const std::vector<std::string> &records, const LogOptions &options = {});

// The same from records signed beforehand; key only fills the key line and options.upperCaseHex is not looked at.
// options.damage.wrongKey does not apply (throws std::invalid_argument): sign the records with the other key.
std::string transactionLog(const TestKey &key, const std::vector<SignedRecord> &signedRecords,
                           const LogOptions &options = {});

// An event log of the event lines (date/sequence/type code/text), signed as one record over the event lines joined
// in order with nothing between them. Dropped and flipped events are signed as given and changed afterwards.
std::string eventLog(const TestKey &key, const std::vector<std::string> &events, const LogOptions &options = {});

} // namespace sealsign
