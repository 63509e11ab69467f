/*
 * Makes a folder that its owner alone may use and builds the paths of files in it. The two ways of
 * making one differ in m_temporary, which tells the destructor whether to delete the folder; an
 * empty m_path marks an object whose folder has moved to another.
 */
#include "files/PrivateFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace logcheck {

namespace fs = std::filesystem;

PrivateFolder::PrivateFolder(std::string_view prefix) : m_temporary(true) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp makes the folder with permissions for its owner alone.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("Cannot create a temporary folder");
    // mkdtemp has replaced the six X's in place, so pattern now holds the real name.
    m_path = std::move(pattern);
}

PrivateFolder PrivateFolder::lasting(const std::string &path) {
    std::error_code error;
    fs::create_directories(path, error);
    // Also applied to a folder that already existed, replacing its permissions; parent folders
    // made on the way are not changed.
    if (!error)
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error)
        throw std::system_error(error);
    return PrivateFolder(path, false);
}

// The exchange leaves other with an empty path, so its destructor does not remove the folder that
// now belongs here.
PrivateFolder::PrivateFolder(PrivateFolder &&other) noexcept
    : m_path(std::exchange(other.m_path, std::string())), m_temporary(other.m_temporary) {}

PrivateFolder::~PrivateFolder() {
    if (!m_temporary || m_path.empty())
        return;
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string PrivateFolder::file(std::string_view name) const {
    return pathInFolder(m_path, name);
}

std::string pathInFolder(const std::string &folder, std::string_view name) {
    if (folder.empty() || folder == ".")
        return std::string(name);
    return folder + "/" + std::string(name);
}

} // namespace logcheck
