/*
 * Moves whole files between disk and memory through plain descriptors and turns failures into
 * AppError. Reading by path opens the file, turns folders away and hands the descriptor to a
 * bounded read loop, which callers can also use on a descriptor of their own. Writing repeats
 * until the last byte is out and counts a failed close as a failed write.
 */
#include "files/FileBytes.h"

#include "errors/AppError.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logcheck {

namespace {

std::string quoted(const std::string &name) {
    return "\"" + name + "\"";
}

} // namespace

AppError openError(const std::string &path, int error) {
    switch (error) {
    // Opening a folder with O_RDONLY succeeds, so no errno tells of it; readFileBytes passes 0
    // instead.
    case 0:
        return AppError(N_("Unable to open file %1: it is a folder, not a file"), {quoted(path)}).refusingFile();
    case ENOENT:
    case ENOTDIR:
        return AppError(N_("Unable to open file %1: it does not exist"), {quoted(path)}).refusingFile();
    case EACCES:
    case EPERM:
        return AppError(N_("Unable to open file %1: no permission to read it"), {quoted(path)}).refusingFile();
    default:
        break;
    }
    return AppError(N_("Unable to open file %1"), {quoted(path)});
}

std::string readFileBytes(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // Saved before the close below, which may overwrite errno.
        const int error = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
        throw openError(path, error);
    }
    try {
        std::string bytes = readDescriptorBytes(fd, SIZE_MAX);
        ::close(fd);
        return bytes;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

std::string readDescriptorBytes(int fd, std::size_t limit) {
    std::string bytes;
    char buffer[65536];
    // The limit is checked between reads, so the result can pass it by up to one buffer: with
    // limit 10, a 70000-byte file may bring 65536 bytes before the loop ends. At exactly 10 bytes
    // it reads again to learn whether more follows.
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0)
            break;
        else if (errno != EINTR)
            throw AppError("Stream read error");
    }
    return bytes;
}

void writeFileBytes(const std::string &path, const std::string &bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw AppError("Unable to create file " + quoted(path));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            // A write may take only part of the bytes; the next one goes on from here.
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            ::close(fd);
            throw AppError("Stream write error");
        }
    }
    // A delayed write error (a full disk on a network file system) shows only here.
    if (::close(fd) != 0 && errno != EINTR)
        throw AppError("Stream write error");
}

bool fileExists(const std::string &path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void removeFileIfExists(const std::string &path) {
    // unlink never removes a folder and never follows a link; asking stat first would miss a dangling link.
    ::unlink(path.c_str());
}

} // namespace logcheck
