#pragma once

#include "files/ExchangeFolder.h"

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace logcheck {

// A fresh exchange folder of this user's alone in the temporary folder ($TMPDIR, else /tmp), held by descriptor
// from its making to its removal, and so is the temporary folder that holds it. Others who may write to a shared
// $TMPDIR can rename or swap the folder's name, but never change what a run writes, runs or reads there, nor
// make its removal take anything of theirs: the folder is emptied through its descriptor, and its name is removed
// only while it still stands for the folder that was made.
class TemporaryExchangeFolder {
public:
    // prefix-XXXXXX, with six letters or digits from the system's random source, mode 0700. Error
    // (std::runtime_error): "Cannot create a temporary folder", also when what the new name opens is not a
    // folder of this user's alone (someone put another in its place); a $TMPDIR that is no folder raises the
    // library's own filesystem error.
    explicit TemporaryExchangeFolder(std::string_view prefix);
    // Removes the folder with what is in it.
    ~TemporaryExchangeFolder();
    TemporaryExchangeFolder(const TemporaryExchangeFolder &) = delete;
    TemporaryExchangeFolder &operator=(const TemporaryExchangeFolder &) = delete;

    const ExchangeFolder &exchange() const { return *m_folder; }
    const std::string &path() const { return m_folder->path(); }
    // The temporary folder's descriptor and the folder's name in it, for a removal from a signal handler.
    int parentFd() const { return m_parentFd; }
    const char *name() const { return m_name; }

    // Empties the folder through its descriptor and removes its name from the temporary folder while the name
    // still stands for it, with calls that are safe in a signal handler. A verifier that may still add out.log
    // meanwhile is met by trying a few times.
    static void removeFolder(int parentFd, int folderFd, const char *name) noexcept;

private:
    int m_parentFd = -1;
    char m_name[NAME_MAX + 1] = "";
    std::optional<ExchangeFolder> m_folder;
};

} // namespace logcheck
