#pragma once

#include "files/ExchangeFolder.h"
#include "files/FileDigest.h"
#include "files/LineSpan.h"
#include "files/LineStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace logcheck {

// Writing in.log straight from the loaded lines, one record at a time: a transaction log's in.log repeats
// the key line for every record and may be several times the log's size, so it is never built in memory.
// Every in.log line is followed by an LF.
// Errors as LineWriter raises them.

// A transaction log's in.log, from the loaded lines, header first: one line per record line, the key line
// followed directly by the record line. Returns the result lines the verifier will write for it before its
// missing-sequence lines (see verifierChecksRecord).
std::size_t saveTransactionInLog(const std::string &path, LineSpan loadedLines);
// The same as in.log of the exchange folder.
std::size_t saveTransactionInLog(const ExchangeFolder &folder, LineSpan loadedLines);

// The most in.log may take: a transaction log within the log limits may still have a long key line over many
// record lines, and every copy of it would go to the disk. As many RSA-signed records as the
// verifier's sequence capacity holds take less than 1 GiB.
inline constexpr std::uint64_t inLogByteLimit = std::uint64_t{2} << 30;

// The bytes saveTransactionInLog would write.
std::uint64_t transactionInLogBytes(LineSpan loadedLines);
// The same for the log a count describes (outlineLogFile).
std::uint64_t transactionInLogBytes(const LineCount &log);

// An event log's in.log, from the loaded lines, header first: the joined signed record as its one line, or
// an empty file when the record is empty. Returns whether it was empty.
bool saveEventInLog(const std::string &path, LineSpan loadedLines);
bool saveEventInLog(const ExchangeFolder &folder, LineSpan loadedLines);

// The digest of an event log's signed data, the event lines joined with nothing between them, from the loaded
// lines, header first.
FileDigest eventDataDigest(LineSpan loadedLines);

// Whether the verifier's out.log holds exactly one result line, about exactly that data: the data, then
// ",OK" or ",ERROR" (the verifier reads an event record's number where a transaction record keeps it), then
// its line end, and nothing else.
bool outLogIsOneResultFor(const std::string &outLogPath, const FileDigest &data);
// The same for out.log of the exchange folder, which counts only as ExchangeFolder::openResultFile opens it:
// anything else there is no result about the data.
bool outLogIsOneResultFor(const ExchangeFolder &folder, const FileDigest &data);

} // namespace logcheck
