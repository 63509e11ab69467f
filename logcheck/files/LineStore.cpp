#include "files/LineStore.h"

#include "errors/AppError.h"
#include "files/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logcheck {

// The block comes from realloc, so it must go back through free, not delete.
void LineStore::Free::operator()(char *bytes) const {
    std::free(bytes);
}

// The lengths are summed first, so the buffer is taken once and a list beyond maxBytes is refused
// before anything is copied.
LineStore::LineStore(LineSpan lines) {
    std::size_t bytes = 0;
    for (const std::string_view line : lines)
        bytes += line.size();
    reserveBytes(bytes);
    m_ends.reserve(lines.size());
    for (const std::string_view line : lines) {
        appendText(line);
        endLine();
    }
}

// Size and capacity must go to 0 along with the pointer: a moved-from store that kept its capacity
// would let a later appendText copy to a null buffer.
LineStore::LineStore(LineStore &&other) noexcept
    : m_bytes(std::move(other.m_bytes)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)), m_ends(std::exchange(other.m_ends, {})) {}

LineStore &LineStore::operator=(LineStore &&other) noexcept {
    m_bytes = std::move(other.m_bytes);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_ends = std::exchange(other.m_ends, {});
    return *this;
}

void LineStore::reserveBytes(std::size_t bytes) {
    if (bytes <= m_capacity)
        return;
    if (bytes > maxBytes)
        throw AppError("File too large");
    // When realloc fails, the old block is untouched and still owned by m_bytes, so the store
    // keeps its text.
    void *grown = std::realloc(m_bytes.get(), bytes);
    if (grown == nullptr)
        throw std::bad_alloc();
    // After a successful realloc the old pointer is no longer valid; it is released without being
    // freed, since reset would otherwise free it a second time.
    static_cast<void>(m_bytes.release());
    m_bytes.reset(static_cast<char *>(grown));
    m_capacity = bytes;
}

void LineStore::appendText(std::string_view text) {
    // A store without text may have a null buffer, which must not reach memcpy even for 0 bytes.
    if (text.empty())
        return;
    // Written as a subtraction so that the sum cannot overflow; m_size stays at or below maxBytes,
    // which also lets endLine narrow it to 32 bits.
    if (text.size() > maxBytes - m_size)
        throw AppError("File too large");
    // Doubling keeps the number of reallocations small: a full 65536-byte buffer that needs 10
    // more bytes grows to 131072. The cap at maxBytes still leaves enough room, because the check
    // above has passed.
    if (m_size + text.size() > m_capacity)
        reserveBytes(std::min(maxBytes, std::max({m_size + text.size(), m_capacity * 2, std::size_t{1} << 16})));
    std::memcpy(m_bytes.get() + m_size, text.data(), text.size());
    m_size += text.size();
}

// Without text since the last call this repeats the previous offset, which is how an empty line is
// stored.
void LineStore::endLine() {
    m_ends.push_back(static_cast<std::uint32_t>(m_size));
}

namespace {

// The next CR or LF of a read's bytes. string_view::find_first_of looks each byte up in the set of two, a call per
// byte; memchr finds each of the two in long strides instead. Where one was found beyond the place asked about, it
// is kept until the lines reach it, so a file whose lines end with only one of them is still read in one pass.
class LineEndScan {
public:
    explicit LineEndScan(std::string_view chunk) : m_chunk(chunk) {}

    std::size_t next(std::size_t start) {
        const std::size_t cr = find(m_cr, '\r', start);
        const std::size_t lf = find(m_lf, '\n', start);
        return std::min(cr, lf);
    }

private:
    std::size_t find(std::size_t &cached, char c, std::size_t start) {
        if (cached != unknown && (cached == std::string_view::npos || cached >= start))
            return cached;
        const void *at = std::memchr(m_chunk.data() + start, c, m_chunk.size() - start);
        cached = at == nullptr ? std::string_view::npos
                               : static_cast<std::size_t>(static_cast<const char *>(at) - m_chunk.data());
        return cached;
    }

    static constexpr std::size_t unknown = std::string_view::npos - 1;
    std::string_view m_chunk;
    std::size_t m_cr = unknown;
    std::size_t m_lf = unknown;
};

// Cuts one piece of a file's bytes into lines for sink: appendText for the text of the line that is open, endLine at
// each line end. afterCr carries from one piece to the next: a CR at the end of one piece may be the first half of
// a CR LF whose LF comes with the next. False, with limitHit set, where the lines go beyond limits.lines.
template <class Sink>
bool cutLines(std::string_view chunk, bool &afterCr, const LineLimits &limits, LineLimitHit &limitHit, Sink &sink) {
    LineEndScan scan(chunk);
    std::size_t start = 0;
    while (start < chunk.size()) {
        const std::size_t stop = scan.next(start);
        if (stop == std::string_view::npos) {
            sink.appendText(chunk.substr(start));
            afterCr = false;
            break;
        }
        sink.appendText(chunk.substr(start, stop - start));
        // The LF of a CR LF ends no line of its own: the CR before it did.
        const bool secondHalf = afterCr && stop == start && chunk[stop] == '\n';
        if (!secondHalf) {
            if (limits.lines != 0 && sink.size() == limits.lines) {
                limitHit = LineLimitHit::Lines;
                return false;
            }
            sink.endLine();
        }
        afterCr = !secondHalf && chunk[stop] == '\r';
        start = stop + 1;
    }
    return true;
}

// After the last piece: a last line without a line end still counts; a line end at the very end adds no empty line.
template <class Sink> bool endLines(const LineLimits &limits, LineLimitHit &limitHit, Sink &sink) {
    if (sink.lineOpen()) {
        if (limits.lines != 0 && sink.size() == limits.lines) {
            limitHit = LineLimitHit::Lines;
            return false;
        }
        sink.endLine();
    }
    return true;
}

// Reads fd to its end and cuts its bytes into lines for sink. Stops with limitHit set where the input goes beyond a
// limit. The store and the line count share this one reading, so that the two never differ in where a line ends.
template <class Sink>
void readLines(int fd, const LineLimits &limits, LineLimitHit &limitHit, FileDigester *digester, Sink &sink) {
    limitHit = LineLimitHit::None;
    std::size_t bytesRead = 0;
    bool afterCr = false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw AppError("Stream read error");
        if (n == 0)
            break;
        const std::size_t count = static_cast<std::size_t>(n);
        if (limits.bytes != 0 && count > limits.bytes - bytesRead) {
            limitHit = LineLimitHit::Bytes;
            return;
        }
        bytesRead += count;
        if (digester)
            digester->add(buffer, count);
        if (!cutLines(std::string_view(buffer, count), afterCr, limits, limitHit, sink))
            return;
    }
    endLines(limits, limitHit, sink);
}

// Counts the lines and their bytes, and keeps the first few.
class LineCounter {
public:
    explicit LineCounter(std::size_t keptLines) : m_keptLines(keptLines) {}

    void appendText(std::string_view text) {
        if (m_count.lines < m_keptLines)
            m_count.first.appendText(text);
        m_count.textBytes += text.size();
    }
    void endLine() {
        if (m_count.lines < m_keptLines)
            m_count.first.endLine();
        ++m_count.lines;
        m_bytesAtLineEnd = m_count.textBytes;
    }
    std::size_t size() const { return m_count.lines; }
    bool lineOpen() const { return m_count.textBytes > m_bytesAtLineEnd; }
    LineCount take() { return std::move(m_count); }

private:
    std::size_t m_keptLines;
    std::size_t m_bytesAtLineEnd = 0;
    LineCount m_count;
};

} // namespace

LineStore readLineStore(int fd, const LineLimits &limits, LineLimitHit &limitHit, off_t expectedBytes,
                        FileDigester *digester) {
    LineStore store;
    // A regular file's size is known: its text fits in one block taken at once, and no more.
    if (expectedBytes > 0)
        store.reserveBytes(std::min(static_cast<std::size_t>(expectedBytes), LineStore::maxBytes));
    readLines(fd, limits, limitHit, digester, store);
    return store;
}

LineCount countLines(int fd, const LineLimits &limits, LineLimitHit &limitHit, std::size_t keptLines) {
    LineCounter counter(keptLines);
    readLines(fd, limits, limitHit, nullptr, counter);
    return counter.take();
}

void LineCutter::add(std::string_view bytes, LineStore &store) {
    LineLimitHit limitHit = LineLimitHit::None;
    cutLines(bytes, m_afterCr, {}, limitHit, store);
}

void LineCutter::end(LineStore &store) {
    LineLimitHit limitHit = LineLimitHit::None;
    endLines({}, limitHit, store);
}

LineStore loadLineStore(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
        throw openError(path, error);
    }
    try {
        LineLimitHit limitHit = LineLimitHit::None;
        LineStore store = readLineStore(fd, {}, limitHit, S_ISREG(info.st_mode) ? info.st_size : 0);
        ::close(fd);
        return store;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

} // namespace logcheck
