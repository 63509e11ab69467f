#include "files/ExchangeFolder.h"

#include "errors/AppError.h"
#include "files/PrivateFolder.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logcheck {

namespace {

std::string quoted(const std::string &name) {
    return "\"" + name + "\"";
}

// What stands at a result file's name when it is not a plain file of this user's, for a person.
std::string whatIsWrong(const struct stat &info) {
    if (S_ISFIFO(info.st_mode))
        return "a pipe, not a file";
    if (S_ISSOCK(info.st_mode))
        return "a socket, not a file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device, not a file";
    if (S_ISDIR(info.st_mode))
        return "a folder, not a file";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (info.st_uid != ::geteuid())
        return "another user's file";
    if (info.st_nlink != 1)
        return "a file with another name too";
    return {};
}

} // namespace

ExchangeFolder ExchangeFolder::open(const std::string &path) {
    // Read access lets a caller list the folder; a folder this user may enter and write but not list serves
    // the exchange just as well.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw AppError("Unable to open folder " + quoted(path));
    return ExchangeFolder(fd, path);
}

ExchangeFolder::ExchangeFolder(int fd, std::string shownPath) : m_fd(fd), m_path(std::move(shownPath)) {}

ExchangeFolder::ExchangeFolder(ExchangeFolder &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

ExchangeFolder &ExchangeFolder::operator=(ExchangeFolder &&other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

ExchangeFolder::~ExchangeFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string ExchangeFolder::shownFile(std::string_view name) const {
    return pathInFolder(m_path, name);
}

bool ExchangeFolder::othersCannotWrite() const {
    struct stat info;
    return ::fstat(m_fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void ExchangeFolder::removeFile(std::string_view name) const {
    ::unlinkat(m_fd, std::string(name).c_str(), 0);
}

bool ExchangeFolder::holds(std::string_view name) const {
    struct stat info;
    return ::fstatat(m_fd, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

int ExchangeFolder::openResultFile(std::string_view name) const {
    const std::string cannotOpen = "Unable to open file " + quoted(shownFile(name));
    // Not blocking: a pipe put there would otherwise wait for a writer, which its maker would then be.
    const int fd = ::openat(m_fd, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            throw AppError(cannotOpen + ": a symbolic link, not a file");
        throw AppError(cannotOpen);
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        throw AppError(cannotOpen);
    }
    if (const std::string wrong = whatIsWrong(info); !wrong.empty()) {
        ::close(fd);
        throw AppError(cannotOpen + ": " + wrong);
    }
    // A regular file reads the same either way; the reads that follow may block as reads of files do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool ExchangeFolder::namesResultFile(std::string_view name, int fd) const {
    struct stat named, open;
    return ::fstatat(m_fd, std::string(name).c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           whatIsWrong(named).empty() && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

LineStore ExchangeFolder::readResultFile(std::string_view name) const {
    const int fd = openResultFile(name);
    try {
        struct stat info;
        const off_t size = ::fstat(fd, &info) == 0 ? info.st_size : 0;
        LineLimitHit limitHit = LineLimitHit::None;
        LineStore store = readLineStore(fd, {}, limitHit, size);
        ::close(fd);
        return store;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

} // namespace logcheck
