/*
 * Counts the newlines of a file that may still be growing, adding to a running total. The file is
 * opened on the first call that finds it and then stays open, so its read offset and the total
 * advance together.
 */
#include "launch/ResultLineCounter.h"

#include "files/ExchangeFolder.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logcheck {

ResultLineCounter::ResultLineCounter(const ExchangeFolder &folder, std::string name)
    : m_folderFd(::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0)), m_name(std::move(name)) {}

ResultLineCounter::~ResultLineCounter() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

std::size_t ResultLineCounter::count() {
    if (m_fd < 0) {
        if (m_folderFd < 0)
            return m_lines;
        // O_NONBLOCK keeps a FIFO of this name from blocking the open until a writer comes;
        // O_NOFOLLOW refuses a symbolic link.
        m_fd = ::openat(m_folderFd, m_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return m_lines;
        struct stat info;
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
            return m_lines;
        }
    }
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        // End of file is only the end for now: the next call reads on from here.
        if (got <= 0)
            break;
        m_lines += static_cast<std::size_t>(std::count(buffer.data(), buffer.data() + got, '\n'));
    }
    return m_lines;
}

} // namespace logcheck
