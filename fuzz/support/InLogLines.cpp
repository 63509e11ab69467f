/*
 * Rebuilds in memory the in.log lines of both kinds of log and counts the result lines to expect
 * for them. A transaction log repeats its key line before each record, while an event log becomes
 * a single line, joined through forEachEventRecordPiece.
 */
#include "InLogLines.h"

#include "decode/EventLog.h"
#include "decode/VerifierSpace.h"

#include <iterator>
#include <string_view>

using namespace logcheck;

std::vector<std::string> transactionInLogLines(std::vector<std::string> loadedLines) {
    std::vector<std::string> records;
    if (loadedLines.size() < 2)
        return records;
    // The reference stays good because the loop below starts at index 2 and so never empties the
    // key line. Key K with records R1 and R2 gives KR1 and KR2.
    const std::string &key = loadedLines[1];
    records.reserve(loadedLines.size() - 2);
    for (auto line = std::next(loadedLines.begin(), 2); line != loadedLines.end(); ++line) {
        std::string record;
        record.reserve(key.size() + line->size());
        record.append(key).append(*line);
        records.push_back(std::move(record));
        // The record line is no longer needed; give its memory back while the list is being built.
        std::string().swap(*line);
    }
    return records;
}

std::size_t expectedResultLines(LineSpan inLogLines) {
    std::size_t count = 0;
    for (const std::string_view line : inLogLines)
        if (line.substr(0, line.find('\0')).find_first_not_of(verifierSpaces) != std::string_view::npos)
            ++count;
    return count;
}

std::string joinEventRecord(LineSpan loadedLines) {
    std::string record;
    if (loadedLines.size() < 2)
        return record;
    // The sum includes any CR and LF that the join leaves out, so it is an upper bound and the
    // record does not reallocate.
    std::size_t size = 0;
    for (auto line = std::next(loadedLines.begin()); line != loadedLines.end(); ++line)
        size += line->size();
    record.reserve(size);
    forEachEventRecordPiece(loadedLines, [&record](std::string_view text) { record.append(text); });
    return record;
}

std::vector<std::string> eventInLogLines(LineSpan loadedLines) {
    std::vector<std::string> lines;
    std::string record = joinEventRecord(loadedLines);
    if (!record.empty())
        lines.push_back(std::move(record));
    return lines;
}
