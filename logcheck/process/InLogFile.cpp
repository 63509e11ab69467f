/*
 * Writes the verifier's in.log from the loaded lines, foretells its size, and tells whether
 * out.log answers for exactly the event data that was sent. The path and folder variants differ in
 * how they open the file and then share one writer or one comparison. For an event log,
 * eventDataDigest gives the size and hash that outLogIsOneResultFor later holds against the start
 * of out.log, so the data never has to be joined in memory.
 */
#include "process/InLogFile.h"

#include "errors/AppError.h"
#include "files/LineWriter.h"

#include "decode/EventLog.h"
#include "decode/TransactionLog.h"
#include "verifier_exchange.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace logcheck {

namespace {

std::size_t writeTransactionInLog(LineWriter &inLog, LineSpan loadedLines) {
    std::size_t resultLines = 0;
    // Without a key line there is nothing to put before a record, so no line is written and the
    // count is 0.
    if (loadedLines.size() >= 2) {
        const std::string_view key = loadedLines[1];
        for (std::size_t i = 2; i < loadedLines.size(); ++i) {
            const std::string_view record = loadedLines[i];
            inLog.append(key);
            inLog.append(record);
            inLog.endLine();
            // Each record is written, but only those the verifier checks count, so the result may
            // be lower than the number of lines in in.log.
            if (verifierChecksRecord(key, record))
                ++resultLines;
        }
    }
    inLog.close();
    return resultLines;
}

bool writeEventInLog(LineWriter &inLog, LineSpan loadedLines) {
    bool empty = true;
    forEachEventRecordPiece(loadedLines, [&inLog, &empty](std::string_view piece) {
        inLog.append(piece);
        empty = false;
    });
    // A line end alone would make the file one blank line instead of empty.
    if (!empty)
        inLog.endLine();
    inLog.close();
    return empty;
}

// Whether the open file holds exactly one result line about the data; the file is closed.
bool fileIsOneResultFor(std::FILE *file, const FileDigest &data) {
    FileDigester digester;
    std::vector<char> buffer(1 << 16);
    std::uint64_t left = data.size;
    bool same = true;
    while (left > 0) {
        // Never reads past the data, so the ending is left for the tail: 150000 bytes come as
        // 65536, 65536 and 18928.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        const std::size_t got = std::fread(buffer.data(), 1, want, file);
        // The file ended or failed before the data was complete, so it cannot match.
        if (got == 0) {
            same = false;
            break;
        }
        digester.add(buffer.data(), got);
        left -= got;
    }
    std::string rest;
    if (same) {
        // The longest ending the verifier writes is ",ERROR\n"; one byte more tells a longer file.
        char tail[sizeof exchange::error_marker + 1];
        rest.assign(tail, std::fread(tail, 1, sizeof tail, file));
    }
    // Asked before fclose, after which the stream is gone; a failed read could otherwise pass for
    // the end of the file.
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    const bool oneEnding =
        rest == std::string(exchange::ok_marker) + "\n" || rest == std::string(exchange::error_marker) + "\n";
    return same && !readFailed && oneEnding && digester.finish().sha256 == data.sha256;
}

} // namespace

std::size_t saveTransactionInLog(const std::string &path, LineSpan loadedLines) {
    LineWriter inLog(path);
    return writeTransactionInLog(inLog, loadedLines);
}

std::size_t saveTransactionInLog(const ExchangeFolder &folder, LineSpan loadedLines) {
    LineWriter inLog(folder, exchange::in_log_name);
    return writeTransactionInLog(inLog, loadedLines);
}

std::uint64_t transactionInLogBytes(LineSpan loadedLines) {
    if (loadedLines.size() < 2)
        return 0;
    // Each record costs its own text, a copy of the key line and one LF: a 100-byte key line and
    // three 50-byte records make 3 * 101 + 150 = 453.
    const std::uint64_t records = loadedLines.size() - 2;
    std::uint64_t bytes = records * (loadedLines[1].size() + 1);
    for (std::size_t i = 2; i < loadedLines.size(); ++i)
        bytes += loadedLines[i].size();
    return bytes;
}

std::uint64_t transactionInLogBytes(const LineCount &log) {
    if (log.lines < 2 || log.first.size() < 2)
        return 0;
    // Every line but the header and the key line is a record line, and each takes a copy of the key line and
    // its line end.
    const std::uint64_t records = log.lines - 2;
    return records * (log.first[1].size() + 1) + (log.textBytes - log.first[0].size() - log.first[1].size());
}

bool saveEventInLog(const std::string &path, LineSpan loadedLines) {
    LineWriter inLog(path);
    return writeEventInLog(inLog, loadedLines);
}

bool saveEventInLog(const ExchangeFolder &folder, LineSpan loadedLines) {
    LineWriter inLog(folder, exchange::in_log_name);
    return writeEventInLog(inLog, loadedLines);
}

FileDigest eventDataDigest(LineSpan loadedLines) {
    FileDigester digester;
    // Leaves out the first two lines and the last: of five lines, only those at index 2 and 3 are
    // digested. Fewer than three lines give the digest of no data.
    if (loadedLines.size() >= 3)
        for (std::size_t i = 2; i + 1 < loadedLines.size(); ++i) {
            const std::string_view line = loadedLines[i];
            digester.add(line.data(), line.size());
        }
    return digester.finish();
}

bool outLogIsOneResultFor(const std::string &outLogPath, const FileDigest &data) {
    std::FILE *file = std::fopen(outLogPath.c_str(), "rb");
    return file != nullptr && fileIsOneResultFor(file, data);
}

bool outLogIsOneResultFor(const ExchangeFolder &folder, const FileDigest &data) {
    int fd = -1;
    try {
        fd = folder.openResultFile(exchange::out_log_name);
    } catch (const AppError &) {
        return false;
    }
    std::FILE *file = ::fdopen(fd, "rb");
    // Once fdopen succeeds, closing the stream also closes the descriptor; when it fails, the
    // descriptor must be closed here.
    if (file == nullptr) {
        ::close(fd);
        return false;
    }
    return fileIsOneResultFor(file, data);
}

} // namespace logcheck
