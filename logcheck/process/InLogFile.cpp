#include "InLogFile.h"

#include "LineWriter.h"

#include "EventLog.h"
#include "TransactionLog.h"

#include <string_view>

std::size_t saveTransactionInLog(const std::string &path, LineSpan loadedLines) {
    LineWriter inLog(path);
    std::size_t resultLines = 0;
    if (loadedLines.size() >= 2) {
        const std::string_view key = loadedLines[1];
        for (std::size_t i = 2; i < loadedLines.size(); ++i) {
            const std::string_view record = loadedLines[i];
            inLog.append(key);
            inLog.append(record);
            inLog.endLine();
            if (verifierChecksRecord(key, record))
                ++resultLines;
        }
    }
    inLog.close();
    return resultLines;
}

std::uint64_t transactionInLogBytes(LineSpan loadedLines) {
    if (loadedLines.size() < 2)
        return 0;
    const std::uint64_t records = loadedLines.size() - 2;
    std::uint64_t bytes = records * (loadedLines[1].size() + 1);
    for (std::size_t i = 2; i < loadedLines.size(); ++i)
        bytes += loadedLines[i].size();
    return bytes;
}

bool saveEventInLog(const std::string &path, LineSpan loadedLines) {
    LineWriter inLog(path);
    bool empty = true;
    forEachEventRecordPiece(loadedLines, [&inLog, &empty](std::string_view piece) {
        inLog.append(piece);
        empty = false;
    });
    if (!empty)
        inLog.endLine();
    inLog.close();
    return empty;
}
