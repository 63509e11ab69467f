#pragma once

#include "errors/AppError.h"

#include "files/LineStore.h"

#include <cstddef>
#include <string>

namespace logcheck {

// Reading a charger log to check it, for the window and sealreport alike. A log is held whole while it is
// checked, so what a file can make the programs take is bounded: a log may have at most logLineLimit lines
// and logByteLimit bytes, checked as it is read, so that a file beyond them is refused at once rather than
// after minutes. Both lie well beyond what a charger writes: its sequence numbers stop below the verifier's
// sequence capacity (exchange::sequence_capacity), and that many RSA-signed records take less than 512 MiB.
inline constexpr std::size_t logLineLimit = 2'000'000;
inline constexpr std::size_t logByteLimit = std::size_t{512} << 20;

// The lines of the log file at path; it must be a regular file. Errors (AppError), before anything else is
// done: "Unable to open file" with the quoted name (missing, unreadable, a folder), the same followed by
// ": a device, not a file" (or a pipe, or a socket) for what is not a regular file, "Stream read error",
// and the text of tooLargeMessage beyond a limit. digest, when given, gets the size and SHA-256 of the bytes
// that were read, which are the bytes the lines hold.
LineStore loadLogFile(const std::string &path, FileDigest *digest = nullptr);

// What loadLogFile would take from the file at path, read without holding its lines: the same refusals, raised
// the same way, and else the count of its lines and their bytes with the first two (the header and key lines).
// A program that holds one log's check can so tell whether another would be refused before it lets the first go.
LineCount outlineLogFile(const std::string &path);

// The lines of a log read from an open stream, standard input say: a regular file, a pipe or a socket,
// under the same limits; a device (a terminal included) or a folder is refused with "Unable to read", the
// name and what it is. name stands for the stream in messages. digest as for loadLogFile.
LineStore readLogStream(int fd, const std::string &name, FileDigest *digest = nullptr);

// The same, with every byte read also given to digester, which the caller finishes when it needs the digest: a
// digester hashing in the background may then still be at work when the lines come back.
LineStore loadLogFile(const std::string &path, FileDigester &digester);
LineStore readLogStream(int fd, const std::string &name, FileDigester &digester);

// How far a log's reading may run ahead of its hashing in the background: the log's own size for any log up to
// this, so that the lines and the bytes still to hash never take more than twice the log.
inline constexpr std::size_t logHashingQueueBytes = std::size_t{128} << 20;

// "Log too large: \"NAME\" has more than 2000000 lines; at most 2000000 lines and 512 MiB are checked",
// or "more than 536870912 bytes" the same way.
std::string tooLargeMessage(const std::string &name, LineLimitHit limitHit);
// The same as the error a log is refused with: a refusal of the file, which the catalogue translates.
AppError tooLargeError(const std::string &name, LineLimitHit limitHit);

} // namespace logcheck
