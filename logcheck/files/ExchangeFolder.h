#pragma once

#include "files/LineStore.h"

#include <string>
#include <string_view>

#include <sys/types.h>

namespace logcheck {

// The folder where in.log and out.log are exchanged with the verifier, held by a descriptor from the moment it
// is opened: every exchange file is reached through it (openat, unlinkat, and fchdir for the verifier), so a
// rename of the folder, of anything above it or of a file in it after it was opened sends no read or write
// elsewhere. Nothing is reached by its path once the folder is open.
class ExchangeFolder {
public:
    // The folder at path ("." for the working folder), opened once. Error (AppError): "Unable to open folder"
    // with the quoted path.
    static ExchangeFolder open(const std::string &path);
    // A descriptor of a folder already open, taken over; shownPath names it in messages.
    ExchangeFolder(int fd, std::string shownPath);

    ExchangeFolder(ExchangeFolder &&other) noexcept;
    ExchangeFolder &operator=(ExchangeFolder &&other) noexcept;
    ExchangeFolder(const ExchangeFolder &) = delete;
    ExchangeFolder &operator=(const ExchangeFolder &) = delete;
    ~ExchangeFolder();

    int fd() const { return m_fd; }
    // The folder as it was named when opened ("." for the working folder), for messages only.
    const std::string &path() const { return m_path; }
    // A file of the folder as messages name it: the name alone for the working folder.
    std::string shownFile(std::string_view name) const;

    // Whether no other user can add, rename or remove a file in the folder: it belongs to this process's user,
    // and neither its group nor others may write to it. Only then can nobody else change what the verifier
    // wrote before it is read. The sticky bit is no help here: it stops others removing or renaming a file,
    // not planting one before it is made.
    bool othersCannotWrite() const;

    // Removes the file or symbolic link of that name, never what a link leads to, never a folder; nothing there
    // is no error, and something that cannot be removed is left as it is.
    void removeFile(std::string_view name) const;

    // The verifier's result file opened for reading: never through a symbolic link, and only a regular file of
    // this user's with no other name (a hard link made by someone else would keep a way to rewrite it). The
    // caller closes the descriptor. Errors (AppError): "Unable to open file" with the quoted shown name when
    // there is none, followed by ": " and what is wrong for anything else ("a symbolic link", "a pipe",
    // "another user's file", "a file with another name too").
    int openResultFile(std::string_view name) const;
    // Whether name stands, as openResultFile would find it now, for the very file open at fd: a regular file of this
    // user's with no other name, and the same file (device and inode).
    bool namesResultFile(std::string_view name, int fd) const;
    // Whether anything of that name stands in the folder (a dangling link too).
    bool holds(std::string_view name) const;
    // The lines of the result file, opened as openResultFile opens it and read through that descriptor.
    LineStore readResultFile(std::string_view name) const;

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace logcheck
