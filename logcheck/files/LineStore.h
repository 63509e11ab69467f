#pragma once

#include "files/FileDigest.h"
#include "files/LineSpan.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace logcheck {

// A text file's lines, held packed: the bytes of every line one after the other in one buffer, line ends
// left out, and for each line the offset where it ends. A line costs its bytes and 4 bytes of offset (8 for
// a moment while the offsets grow), however short it is; a million empty lines cost 4 MiB, not the 32 MiB of
// a million empty std::strings. Lines are split as splitLines (LineList.h) splits them.
class LineStore {
public:
    // The most bytes a store holds: its offsets are 32 bits wide.
    static constexpr std::size_t maxBytes = UINT32_MAX;

    LineStore() = default;
    // The lines copied; more than maxBytes: "File too large".
    explicit LineStore(LineSpan lines);
    // A store moved from is empty.
    LineStore(LineStore &&other) noexcept;
    LineStore &operator=(LineStore &&other) noexcept;

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::string_view operator[](std::size_t i) const { return lines()[i]; }
    // Bytes of all lines, line ends not counted.
    std::size_t textBytes() const { return m_size; }

    LineSpan lines() const { return {m_bytes.get(), m_ends.data(), m_ends.size()}; }
    operator LineSpan() const { return lines(); }

    // Room for this many bytes of text without growing again; the memory is taken from the system only as
    // it is written.
    void reserveBytes(std::size_t bytes);
    // Text of the last line, which is open until endLine() closes it. Beyond maxBytes: "File too large".
    void appendText(std::string_view text);
    void endLine();
    // Whether text was appended since the last line end.
    bool lineOpen() const { return m_size > (m_ends.empty() ? 0 : m_ends.back()); }

private:
    struct Free {
        void operator()(char *bytes) const;
    };

    // Grown with realloc, which moves a large block by remapping its pages rather than copying them, so the
    // store never needs twice its bytes while it grows.
    std::unique_ptr<char, Free> m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::vector<std::uint32_t> m_ends;
};

// Limits on what a reader takes in, checked as it reads; 0 means no limit.
struct LineLimits {
    std::size_t bytes = 0; // bytes of the file, line ends counted
    std::size_t lines = 0;
};

// Why a reader stopped before the end of its input.
enum class LineLimitHit { None, Bytes, Lines };

// Reads an open file to its end into a store, line by line. Stops with limitHit set as soon as the input
// goes beyond a limit; what was read so far stays in the store. expectedBytes, a regular file's size, lets
// the store take its room at once. Every byte read also goes to digester, when one is given. A read error:
// "Stream read error". The file is not closed.
LineStore readLineStore(int fd, const LineLimits &limits, LineLimitHit &limitHit, off_t expectedBytes = 0,
                        FileDigester *digester = nullptr);

// Cuts bytes that come in pieces, such as those of a file still being written, into the lines of a store exactly
// where readLineStore would cut the whole: each piece's closed lines are final as soon as it is added (a CR ends its
// line at once, and the LF of a CR LF that comes with the next piece ends none), and end() closes an open last line.
class LineCutter {
public:
    void add(std::string_view bytes, LineStore &store);
    void end(LineStore &store);

private:
    bool m_afterCr = false;
};

// What readLineStore would read from fd, under the same limits and cut into lines at the same places, counted
// rather than held: how many lines, the bytes of their text (line ends not counted), and the first keptLines lines.
struct LineCount {
    std::size_t lines = 0;
    std::size_t textBytes = 0;
    LineStore first;
};
LineCount countLines(int fd, const LineLimits &limits, LineLimitHit &limitHit, std::size_t keptLines);

// The lines of the file at path, without a limit but the store's own. Errors as readFileBytes raises them
// (FileBytes.h), and "File too large" beyond maxBytes.
LineStore loadLineStore(const std::string &path);

} // namespace logcheck
