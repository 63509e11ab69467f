#pragma once

#include "JsonStream.h"
#include "JsonWriter.h"

#include "files/FileDigest.h"
#include "keyinfo/KeyMatch.h"
#include "process/CheckOutcome.h"
#include "verdict/CheckVerdict.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <span>
#include <string>

// The machine-readable report of one run, format version 2 (report/sealreport.schema.json describes every field):
// the file, the log kind, the key and its check, the caption, the check's verdict, the counts, every row's verdict
// with its reason and its decoded fields as typed values, the findings with their codes, and the transactions.
// The file's size and digest are null for a log read from standard input (named "-"); the key check is null when
// no key was entered. "rows", "findings" and "transactions" are left empty arrays, for a writer that streams them
// (writeRows, forEachFindingJson, writeTransactions, writeJsonStreamed): a report's rows are never held whole.
nlohmann::json jsonReport(const logcheck::CheckOutcome &outcome);

// The elements of "rows", one at a time, in order, each written straight through the writer emit gives it: a
// filled row's object with its members in the order of their names (as nlohmann::json sorts them).
using WriteElement = std::function<void(JsonWriter &writer)>;
void forEachRowWritten(const logcheck::CheckOutcome &outcome, const std::function<void(const WriteElement &row)> &emit);
// The elements of "findings", each given without its "rows", which come beside it: a finding may name every row of
// a log of millions.
void forEachFindingJson(const logcheck::CheckOutcome &outcome,
                        const std::function<void(const nlohmann::json &finding, std::span<const int> rows)> &emit);
// The elements of "transactions" written straight through a writer, as forEachRowWritten.
void forEachTransactionWritten(const logcheck::CheckOutcome &outcome,
                               const std::function<void(const WriteElement &transaction)> &emit);
// The elements of "rows", and of "transactions", as above, through emit.writeEach: written on several threads
// and handed on in order.
void writeRows(const logcheck::CheckOutcome &outcome, const JsonEmit &emit);
void writeTransactions(const logcheck::CheckOutcome &outcome, const JsonEmit &emit);
