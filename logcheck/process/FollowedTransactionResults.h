#pragma once

#include "decode/TransactionLog.h"
#include "files/ExchangeFolder.h"
#include "files/GrowingResultFile.h"
#include "files/LineStore.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace logcheck {

// out.log of a transaction log decoded while the verifier writes it: a thread of its own reads what the verifier has
// added, a few times in each of the verifier's 50 ms between flushes, and decodes the lines whose end has come, so
// that once the verifier has ended only its last lines are left to decode. Nothing it does is seen before finish().
class FollowedTransactionResults {
public:
    // expectedLines: what the verifier writes to out.log before its missing-sequence lines.
    FollowedTransactionResults(const ExchangeFolder &folder, std::optional<LayoutProblem> layoutProblem,
                               int keyParseCode, std::size_t expectedLines);
    // Stops the thread, if it still runs, and waits for it.
    ~FollowedTransactionResults();
    FollowedTransactionResults(const FollowedTransactionResults &) = delete;
    FollowedTransactionResults &operator=(const FollowedTransactionResults &) = delete;

    struct Finished {
        LineStore outLog;
        TransactionResults results;
    };
    // Once the verifier has ended: out.log's lines and their rows, the same as ExchangeFolder::readResultFile and
    // decodeTransactionResults would make of it now; none where that cannot be told (GrowingResultFile::finish),
    // where no thread could be started, or where the decoding failed (no memory), so that the caller reads and
    // decodes the file as a whole and meets any error itself.
    std::optional<Finished> finish();

private:
    void follow();
    bool decodeWhatCame();
    // The lines the decoder has not had yet, in order.
    void decodeNewLines(const LineStore &lines);
    void stop();

    GrowingResultFile m_file;
    TransactionResultsDecoder m_decoder;
    std::size_t m_expectedLines;
    bool m_reserved = false;
    bool m_failed = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace logcheck
