#pragma once

#include "files/PrivateFolder.h"

#include <string>
#include <vector>

// What the tests share: temporary working folders, the built programs, fixture files.
namespace testsupport {

// A fresh private folder under the system's temporary folder, removed with everything in it at the end, also
// when a test took its permissions away.
class TempDir {
public:
    TempDir() : m_folder("sealtest") {}
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return m_folder.path(); }
    std::string file(const std::string &name) const { return path() + "/" + name; }

private:
    logcheck::PrivateFolder m_folder;
};

// Runs fn with the process's working folder set to dir, and restores it afterwards.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string &dir);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory &) = delete;
    WorkingDirectory &operator=(const WorkingDirectory &) = delete;

private:
    std::string m_previous;
};

struct ProgramResult {
    int exitStatus = -1; // 0-255 for a normal exit, -signal when a signal ended it
    std::string standardOutput;
    std::string standardError;
};

// Starts program with args (no shell) in workingDir, standard input from /dev/null, and waits.
ProgramResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const std::string &workingDir);

// The folder that holds every built program.
std::string binDir();
// tests/data of the source tree.
std::string testDataDir();

std::string readFile(const std::string &path);
bool fileExists(const std::string &path);
void writeFile(const std::string &path, const std::string &bytes);

// Lines of a text split at LF; a last line without LF counts, a final LF adds no empty line.
std::vector<std::string> splitLines(const std::string &text);

} // namespace testsupport
