#pragma once

#include <string>
#include <string_view>

namespace logcheck {

// A folder of this user's own for the exchange files in.log and out.log, so that a run neither reads nor
// leaves anything in a folder others share. Either a fresh temporary folder, removed with everything in it
// when the object goes, or a lasting folder that is kept.
class PrivateFolder {
public:
    // A fresh folder prefix-XXXXXX under the system's temporary folder ($TMPDIR, else /tmp), readable by this
    // user only. Error: "Cannot create a temporary folder"; a $TMPDIR that is no folder raises the library's
    // own filesystem error.
    explicit PrivateFolder(std::string_view prefix);
    // The lasting folder at path, made when needed, its permissions set to this user's alone; kept when the
    // object goes. Errors: std::system_error with the reason.
    static PrivateFolder lasting(const std::string &path);

    PrivateFolder(PrivateFolder &&other) noexcept;
    PrivateFolder &operator=(PrivateFolder &&) = delete;
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;
    ~PrivateFolder();

    const std::string &path() const { return m_path; }
    std::string file(std::string_view name) const;

private:
    PrivateFolder(std::string path, bool temporary) : m_path(std::move(path)), m_temporary(temporary) {}

    std::string m_path;
    bool m_temporary;
};

// A file of an exchange folder: the name alone for the current folder ("." or empty), so that a message about
// it names the file as the person sees it there ("in.log"); otherwise the folder, "/" and the name.
std::string pathInFolder(const std::string &folder, std::string_view name);

} // namespace logcheck
