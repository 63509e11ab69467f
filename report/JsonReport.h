#pragma once

#include "files/FileDigest.h"
#include "keyinfo/KeyMatch.h"
#include "process/CheckOutcome.h"
#include "verdict/CheckVerdict.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// The machine-readable report of one run, format version 2 (report/sealreport.schema.json describes every field):
// the file, the log kind, the key and its check, the caption, the check's verdict, the counts, every row's verdict
// with its reason and its decoded fields as typed values, the findings with their codes, and the transactions.
// The file's size and digest are null for a log read from standard input (named "-"); the key check is null when
// no key was entered.
// withRows false leaves "rows" and "transactions" empty arrays, for a writer that streams them (forEachRowJson,
// forEachTransactionJson, writeJsonStreamed).
nlohmann::json jsonReport(const logcheck::CheckOutcome &outcome, bool withRows = true);

// The elements of "rows", and of "transactions", one at a time, in order.
void forEachRowJson(const logcheck::CheckOutcome &outcome, const std::function<void(const nlohmann::json &row)> &emit);
void forEachTransactionJson(const logcheck::CheckOutcome &outcome,
                            const std::function<void(const nlohmann::json &transaction)> &emit);
