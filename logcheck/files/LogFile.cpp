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

// "Unable to open file NAME: a pipe, not a file" and the like, for what the person named that is no file: a refusal
// of the file, in the person's language.
AppError notAFileError(const std::string &path, mode_t mode) {
    const char *pattern = N_("Unable to open file %1: not a regular file, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        pattern = N_("Unable to open file %1: a device, not a file");
    else if (S_ISFIFO(mode))
        pattern = N_("Unable to open file %1: a pipe, not a file");
    else if (S_ISSOCK(mode))
        pattern = N_("Unable to open file %1: a socket, not a file");
    else if (S_ISDIR(mode))
        pattern = N_("Unable to open file %1: a folder, not a file");
    return AppError(pattern, {quoted(path)}).refusingFile();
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
        throw tooLargeError(name, limitHit);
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

AppError tooLargeError(const std::string &name, LineLimitHit limitHit) {
    const bool lines = limitHit == LineLimitHit::Lines;
    const char *pattern = lines
                              ? N_("Log too large: %1 has more than %2 lines; at most %3 lines and %4 MiB are checked")
                              : N_("Log too large: %1 has more than %2 bytes; at most %3 lines and %4 MiB are checked");
    return AppError(pattern, {quoted(name), std::to_string(lines ? logLineLimit : logByteLimit),
                              std::to_string(logLineLimit), std::to_string(logByteLimit >> 20)})
        .refusingFile();
}

std::string tooLargeMessage(const std::string &name, LineLimitHit limitHit) {
    return tooLargeError(name, limitHit).what();
}

namespace {

// Opens the log at path and hands read its descriptor and size, refusing before anything is read what is not a
// regular file or is over the byte limit by its size.
template <class Read> auto readOpenedLog(const std::string &path, const Read &read) {
    // Looked at before it is opened: opening a device may do something of its own, and opening a pipe
    // waits for a writer that may never come.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        throw openError(path, errno);
    if (S_ISDIR(info.st_mode))
        throw openError(path, 0);
    if (!S_ISREG(info.st_mode))
        throw notAFileError(path, info.st_mode);
    if (static_cast<std::size_t>(info.st_size) > logByteLimit)
        throw tooLargeError(path, LineLimitHit::Bytes);

    // The name may have been given to something else meanwhile: what was opened is what counts.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd() < 0)
        throw openError(path, errno);
    if (::fstat(file.fd(), &info) != 0)
        throw AppError(N_("Unable to open file %1"), {quoted(path)});
    if (S_ISDIR(info.st_mode))
        throw openError(path, 0);
    if (!S_ISREG(info.st_mode))
        throw notAFileError(path, info.st_mode);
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
            throw tooLargeError(path, limitHit);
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
