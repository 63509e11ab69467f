#pragma once

#include "LineSpan.h"

#include <cstddef>
#include <string>

// Writing in.log straight from the loaded lines, one record at a time: a transaction log's in.log repeats
// the key line for every record and may be several times the log's size, so it is never built in memory.
// The bytes are those of transactionInLogLines and eventInLogLines written with an LF after each line.
// Errors as LineWriter raises them.

// A transaction log's in.log, from the loaded lines, header first: one line per record line, the key line
// followed directly by the record line. Returns the result lines the verifier will write for it before its
// missing-sequence lines (expectedResultLines).
std::size_t saveTransactionInLog(const std::string &path, LineSpan loadedLines);

// An event log's in.log, from the loaded lines, header first: the joined signed record as its one line, or
// an empty file when the record is empty. Returns whether it was empty.
bool saveEventInLog(const std::string &path, LineSpan loadedLines);
