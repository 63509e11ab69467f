#include "files/LineWriter.h"

#include "errors/AppError.h"
#include "files/ExchangeFolder.h"
#include "files/FileBytes.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace logcheck {

namespace {

constexpr std::size_t bufferSize = std::size_t{1} << 20;

void writeAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            throw AppError("Stream write error");
    }
}

} // namespace

LineWriter::LineWriter(const std::string &path) {
    create(AT_FDCWD, path, path);
}

LineWriter::LineWriter(const ExchangeFolder &folder, std::string_view name) {
    create(folder.fd(), std::string(name), folder.shownFile(name));
}

void LineWriter::create(int folderFd, const std::string &name, const std::string &shownName) {
    // unlinkat never removes a folder and never follows a link.
    ::unlinkat(folderFd, name.c_str(), 0);
    m_fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw AppError("Unable to create file \"" + shownName + "\"");
    m_buffer.reserve(bufferSize);
}

LineWriter::~LineWriter() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void LineWriter::append(std::string_view text) {
    if (m_buffer.size() + text.size() > bufferSize) {
        flush();
        // A piece larger than the buffer goes out as it is, without a copy.
        if (text.size() >= bufferSize) {
            writeAll(m_fd, text);
            return;
        }
    }
    m_buffer.append(text);
}

void LineWriter::flush() {
    writeAll(m_fd, m_buffer);
    m_buffer.clear();
}

void LineWriter::close() {
    if (m_fd < 0)
        return;
    flush();
    const int fd = m_fd;
    m_fd = -1;
    // A delayed write error (a full disk on a network file system) shows only here.
    if (::close(fd) != 0 && errno != EINTR)
        throw AppError("Stream write error");
}

} // namespace logcheck
