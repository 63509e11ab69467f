#pragma once

#include "files/LineSpan.h"

#include <cstddef>
#include <string>
#include <vector>

// in.log built in memory, line by line, for the tests and the fuzz targets to hold against what Process writes
// straight to the file: the same lines, each written followed by LF.

// A transaction log's in.log: one signed record line per record line in file order, the key line followed
// directly by the record line, nothing inserted (the comma between key and data is carried by the file). A log
// without record lines gives no line and so an empty in.log. Takes the loaded lines, header first, and uses
// them up; fewer than two lines give no line.
std::vector<std::string> transactionInLogLines(std::vector<std::string> loadedLines);

// The result lines the verifier writes for these in.log lines before its missing-sequence lines: one per line
// that holds more than white space before any NUL byte (the verifier skips the others).
std::size_t expectedResultLines(logcheck::LineSpan inLogLines);

// An event log's signed record: every line after the header (key line, each event line including empty ones,
// signature line) joined in file order with nothing between them and every CR and LF removed, as
// forEachEventRecordPiece hands it out.
std::string joinEventRecord(logcheck::LineSpan loadedLines);
// The same for a list of strings, a braced list of texts included.
inline std::string joinEventRecord(const std::vector<std::string> &loadedLines) {
    return joinEventRecord(logcheck::LineSpan(loadedLines));
}

// An event log's in.log: the joined record as its one line, or no line when the record is empty, so that in.log
// is then an empty file.
std::vector<std::string> eventInLogLines(logcheck::LineSpan loadedLines);
// The same for a list of strings, a braced list of texts included.
inline std::vector<std::string> eventInLogLines(const std::vector<std::string> &loadedLines) {
    return eventInLogLines(logcheck::LineSpan(loadedLines));
}
