#include "files/TemporaryExchangeFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logcheck {

namespace {

// prefix- and six letters or digits from the system's random source.
bool randomName(std::string_view prefix, char (&name)[NAME_MAX + 1]) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6];
    if (prefix.size() + 1 + sizeof random > NAME_MAX ||
        ::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return false;
    std::size_t at = prefix.copy(name, prefix.size());
    name[at++] = '-';
    for (const unsigned char byte : random)
        name[at++] = letters[byte % (sizeof letters - 1)];
    name[at] = '\0';
    return true;
}

// Whether the name in the temporary folder still stands for the folder made: once it was renamed, whatever
// now bears the name is someone else's and stays.
bool nameStillStandsFor(int parentFd, int folderFd, const char *name) {
    struct stat made;
    struct stat named;
    return ::fstat(folderFd, &made) == 0 && ::fstatat(parentFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           made.st_dev == named.st_dev && made.st_ino == named.st_ino;
}

} // namespace

TemporaryExchangeFolder::TemporaryExchangeFolder(std::string_view prefix) {
    const std::string parent = std::filesystem::temp_directory_path().string();
    const std::runtime_error cannotCreate("Cannot create a temporary folder");
    m_parentFd = ::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_parentFd < 0)
        throw cannotCreate;
    int made = -1;
    for (int tries = 0; tries < 100 && made != 0; ++tries) {
        if (!randomName(prefix, m_name))
            break;
        made = ::mkdirat(m_parentFd, m_name, 0700);
        if (made != 0 && errno != EEXIST)
            break;
    }
    // Opened by the name just made: what was opened must then be a folder of this user's that nobody else may
    // enter, or the name was given to another folder in between.
    const int fd = made == 0 ? ::openat(m_parentFd, m_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        if (fd >= 0)
            ::close(fd);
        ::close(m_parentFd);
        throw cannotCreate;
    }
    m_folder.emplace(fd, (std::filesystem::path(parent) / m_name).string());
}

TemporaryExchangeFolder::~TemporaryExchangeFolder() {
    removeFolder(m_parentFd, m_folder->fd(), m_name);
    m_folder.reset();
    ::close(m_parentFd);
}

void TemporaryExchangeFolder::removeFolder(int parentFd, int folderFd, const char *name) noexcept {
    alignas(struct dirent64) char entries[4096];
    for (int round = 0; round < 10; ++round) {
        ::lseek(folderFd, 0, SEEK_SET);
        for (ssize_t n; (n = ::getdents64(folderFd, entries, sizeof entries)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto *entry = reinterpret_cast<const struct dirent64 *>(entries + at);
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlinkat(folderFd, entry->d_name, 0);
                at += entry->d_reclen;
            }
        }
        if (!nameStillStandsFor(parentFd, folderFd, name))
            return;
        if (::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY)
            return;
    }
}

} // namespace logcheck
