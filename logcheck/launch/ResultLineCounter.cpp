/*
 * Counts the line ends of a growing file across calls: the descriptor stays open between them, so
 * each call reads on from where the last one stopped and adds to the total.
 */
#include "launch/ResultLineCounter.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace logcheck {

ResultLineCounter::~ResultLineCounter() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t ResultLineCounter::count() {
    if (m_fd < 0) {
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        // A later call tries to open it again.
        if (m_fd < 0)
            return m_lines;
    }
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        m_lines += static_cast<std::size_t>(std::count(buffer.data(), buffer.data() + got, '\n'));
    }
    return m_lines;
}

} // namespace logcheck
