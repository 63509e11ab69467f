#include "process/FollowedTransactionResults.h"

#include "verifier_exchange.h"

#include <chrono>
#include <system_error>

namespace logcheck {

namespace {

// How often the thread looks for new lines: several times between two of the verifier's flushes, and seldom enough
// that looking costs next to nothing.
constexpr std::chrono::milliseconds followInterval{10};

// Lines seen before the rows take their room for the whole file, foreseen from these lines' average length.
constexpr std::size_t linesBeforeForeseeing = 256;

} // namespace

FollowedTransactionResults::FollowedTransactionResults(const ExchangeFolder &folder,
                                                       std::optional<LayoutProblem> layoutProblem, int keyParseCode,
                                                       std::size_t expectedLines)
    : m_file(folder, std::string(exchange::out_log_name)), m_decoder(layoutProblem, keyParseCode),
      m_expectedLines(expectedLines) {
    try {
        m_thread = std::thread([this] { follow(); });
    } catch (const std::system_error &) {
        m_failed = true; // no thread to be had: the caller reads the file whole
    }
}

FollowedTransactionResults::~FollowedTransactionResults() {
    stop();
}

void FollowedTransactionResults::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void FollowedTransactionResults::follow() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        const bool followed = decodeWhatCame();
        lock.lock();
        if (!followed) {
            m_failed = true;
            return;
        }
        m_wake.wait_for(lock, followInterval, [this] { return m_stopping; });
    }
}

// Reads what came and decodes every line whose end has come. The rows take their room once, when enough lines
// have come to foresee the file's length (the records' lines, which differ little in length, and some to spare).
bool FollowedTransactionResults::decodeWhatCame() {
    try {
        if (!m_file.readMore())
            return false;
        const LineStore &lines = m_file.lines();
        if (!m_reserved && lines.size() >= linesBeforeForeseeing) {
            const std::size_t lineCount = std::max(m_expectedLines, lines.size());
            const std::size_t averageBytes = lines.textBytes() / lines.size() + 1;
            m_decoder.reserve(lineCount, lineCount / 8 * 9 * averageBytes);
            m_reserved = true;
        }
        decodeNewLines(lines);
        return true;
    } catch (...) {
        return false;
    }
}

void FollowedTransactionResults::decodeNewLines(const LineStore &lines) {
    for (std::size_t line = m_decoder.lineCount(); line < lines.size(); ++line)
        m_decoder.add(lines[line]);
}

std::optional<FollowedTransactionResults::Finished> FollowedTransactionResults::finish() {
    stop();
    if (m_failed)
        return std::nullopt;
    try {
        std::optional<LineStore> outLog = m_file.finish();
        if (!outLog)
            return std::nullopt;
        decodeNewLines(*outLog);
        return Finished{std::move(*outLog), m_decoder.take()};
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace logcheck
