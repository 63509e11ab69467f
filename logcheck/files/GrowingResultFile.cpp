/*
 * Follows a file while another process writes it, cutting new bytes into lines as they arrive.
 * Each readMore goes on where the descriptor stands, and a failure is final for all later calls.
 * Call finish once, last: it moves the lines out.
 */
#include "files/GrowingResultFile.h"

#include <cerrno>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace logcheck {

GrowingResultFile::GrowingResultFile(const ExchangeFolder &folder, std::string name)
    : m_folder(folder), m_name(std::move(name)) {}

GrowingResultFile::~GrowingResultFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool GrowingResultFile::readMore() {
    if (m_failed)
        return false;
    if (m_fd < 0) {
        // Not there yet is no failure; the next call looks again.
        if (!m_folder.holds(m_name))
            return true;
        try {
            m_fd = m_folder.openResultFile(m_name);
        } catch (...) {
            m_failed = true;
            return false;
        }
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_failed = true;
            return false;
        }
        // The end for now: the file offset stays here for the next call.
        if (n == 0)
            return true;
        m_bytesRead += static_cast<std::uint64_t>(n);
        try {
            m_cutter.add(std::string_view(buffer, static_cast<std::size_t>(n)), m_lines);
        } catch (...) { // beyond what a store holds, or no memory: readResultFile raises it
            m_failed = true;
            return false;
        }
    }
}

std::optional<LineStore> GrowingResultFile::finish() {
    if (!readMore() || m_fd < 0)
        return std::nullopt;
    struct stat info;
    // Bytes added after the last read show up as a size mismatch: 500 read against 520 in the file
    // gives no lines.
    if (!m_folder.namesResultFile(m_name, m_fd) || ::fstat(m_fd, &info) != 0 ||
        static_cast<std::uint64_t>(info.st_size) != m_bytesRead)
        return std::nullopt;
    m_cutter.end(m_lines);
    return std::move(m_lines);
}

} // namespace logcheck
