#include "files/LogFile.h"

#include "errors/AppError.h"
#include "files/FileBytes.h"

#include <cerrno>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logcheck {

namespace {

std::string quoted(const std::string &name) {
    return "\"" + name + "\"";
}

// What a file that is not a regular file is, for a person.
std::string kindOf(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISDIR(mode))
        return "a folder";
    return "not a regular file";
}

// Closes the file on every way out.
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

LineStore readWithLimits(int fd, const std::string &name, off_t expectedBytes, FileDigester *digester) {
    LineLimitHit limitHit = LineLimitHit::None;
    LineStore lines = readLineStore(fd, {logByteLimit, logLineLimit}, limitHit, expectedBytes, digester);
    if (limitHit != LineLimitHit::None)
        throw AppError(tooLargeMessage(name, limitHit));
    return lines;
}

LineStore readWithLimits(int fd, const std::string &name, off_t expectedBytes, FileDigest *digest) {
    std::optional<FileDigester> digester;
    // The log is split into lines on this thread while it is hashed on another.
    if (digest)
        digester.emplace(FileDigester::Hashing::Background);
    LineStore lines = readWithLimits(fd, name, expectedBytes, digester ? &*digester : nullptr);
    if (digest)
        *digest = digester->finish();
    return lines;
}

} // namespace

std::string tooLargeMessage(const std::string &name, LineLimitHit limitHit) {
    const std::string over = limitHit == LineLimitHit::Lines ? std::to_string(logLineLimit) + " lines"
                                                             : std::to_string(logByteLimit) + " bytes";
    return "Log too large: " + quoted(name) + " has more than " + over + "; at most " + std::to_string(logLineLimit) +
           " lines and " + std::to_string(logByteLimit >> 20) + " MiB are checked";
}

namespace {

// Opens the log at path and hands read its descriptor and size, refusing before anything is read what is not a
// regular file or is over the byte limit by its size.
template <class Read> auto readOpenedLog(const std::string &path, const Read &read) {
    const std::string cannotOpen = "Unable to open file " + quoted(path);
    // Looked at before it is opened: opening a device may do something of its own, and opening a pipe
    // waits for a writer that may never come.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        throw openError(path, errno);
    if (S_ISDIR(info.st_mode))
        throw openError(path, 0);
    if (!S_ISREG(info.st_mode))
        throw AppError(cannotOpen + ": " + kindOf(info.st_mode) + ", not a file");
    if (static_cast<std::size_t>(info.st_size) > logByteLimit)
        throw AppError(tooLargeMessage(path, LineLimitHit::Bytes));

    // The name may have been given to something else meanwhile: what was opened is what counts.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd() < 0)
        throw openError(path, errno);
    if (::fstat(file.fd(), &info) != 0)
        throw AppError(cannotOpen);
    if (S_ISDIR(info.st_mode))
        throw openError(path, 0);
    if (!S_ISREG(info.st_mode))
        throw AppError(cannotOpen + ": " + kindOf(info.st_mode) + ", not a file");
    return read(file.fd(), info.st_size);
}

template <typename Digest> LineStore loadLog(const std::string &path, Digest *digest) {
    return readOpenedLog(path, [&](int fd, off_t size) { return readWithLimits(fd, path, size, digest); });
}

} // namespace

LineStore loadLogFile(const std::string &path, FileDigest *digest) {
    return loadLog(path, digest);
}

LineStore loadLogFile(const std::string &path, FileDigester &digester) {
    return loadLog(path, &digester);
}

LineCount outlineLogFile(const std::string &path) {
    return readOpenedLog(path, [&](int fd, off_t) {
        LineLimitHit limitHit = LineLimitHit::None;
        LineCount outline = countLines(fd, {logByteLimit, logLineLimit}, limitHit, 2);
        if (limitHit != LineLimitHit::None)
            throw AppError(tooLargeMessage(path, limitHit));
        return outline;
    });
}

namespace {

template <typename Digest> LineStore readLog(int fd, const std::string &name, Digest *digest) {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        throw AppError("Unable to read " + name);
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode))
        throw AppError("Unable to read " + name + ": " + kindOf(info.st_mode) + ", not a file or a pipe");
    // A regular file given as a stream is read from where the stream stands, as cat would.
    return readWithLimits(fd, name, 0, digest);
}

} // namespace

LineStore readLogStream(int fd, const std::string &name, FileDigest *digest) {
    return readLog(fd, name, digest);
}

LineStore readLogStream(int fd, const std::string &name, FileDigester &digester) {
    return readLog(fd, name, &digester);
}

} // namespace logcheck
