#pragma once

#include <string>
#include <string_view>

namespace logcheck {

class ExchangeFolder;

// A file written line by line through a buffer, for files too large to be built in memory first (in.log
// holds the key line once per record). Made anew when the writer is made: whatever stands at the path, a
// file or a symbolic link, is removed first and never followed, so a link planted in a shared working
// folder cannot send the bytes elsewhere. Errors as writeFileBytes raises them (FileBytes.h): "Unable to
// create file" with the quoted name (also when something is put there again before the file is made),
// "Stream write error" for a write or a close that fails.
class LineWriter {
public:
    explicit LineWriter(const std::string &path);
    // The file of that name in the folder, reached through the folder's descriptor; messages name it as the
    // folder shows it.
    LineWriter(const ExchangeFolder &folder, std::string_view name);
    // Closes the file; an error then goes unreported, so call close() to learn of it.
    ~LineWriter();
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;

    void append(std::string_view text);
    void endLine() { append("\n"); }
    // Writes what is buffered and closes the file.
    void close();

private:
    void create(int folderFd, const std::string &name, const std::string &shownName);
    void flush();

    int m_fd = -1;
    std::string m_buffer;
};

} // namespace logcheck
