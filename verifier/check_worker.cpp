/*
 * Moves fixed-size headers and their bodies over a stream socket, and runs the loop that turns
 * each batch of lines into verdicts. A batch is read whole, its lines are checked in order, and
 * only then is the reply sent. Both buffers outlive the batch, so their capacity is reused, and
 * the same checker serves every batch, so the key state it holds carries over.
 */
#include "check_worker.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace sealcheck {

bool read_fully(int fd, void *buffer, std::size_t length, bool *at_end) {
    auto *p = static_cast<char *>(buffer);
    std::size_t done = 0;
    if (at_end != nullptr)
        *at_end = false;
    while (done < length) {
        const ssize_t n = ::read(fd, p + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Only an end before the first byte is orderly: a stream that stops after 3 of a batch
            // header's 8 bytes leaves *at_end false, and the worker exits with 2 instead of 0.
            if (n == 0 && done == 0 && at_end != nullptr)
                *at_end = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool send_fully(int fd, const void *buffer, std::size_t length) {
    const auto *p = static_cast<const char *>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::send(fd, p + done, length - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void run_check_worker(int socket, line_checker &checker) {
    constexpr int fault = 2;
    try {
        std::vector<char> bytes;
        std::vector<line_verdict> verdicts;
        for (;;) {
            batch_header header;
            bool at_end = false;
            if (!read_fully(socket, &header, sizeof header, &at_end))
                ::_exit(at_end ? 0 : fault);
            // A batch is never empty and its lines are zero-terminated, so it ends in a zero.
            if (header.lines == 0 || header.bytes == 0)
                ::_exit(fault);
            bytes.resize(header.bytes);
            // back() needs at least one byte, which the header check ensures; the final zero it
            // demands keeps strlen inside the buffer.
            if (!read_fully(socket, bytes.data(), bytes.size()) || bytes.back() != '\0')
                ::_exit(fault);

            expect_record_lines(bytes.data(), header.lines, checker);
            verdicts.assign(header.lines, line_verdict{});
            char *line = bytes.data();
            char *const end = bytes.data() + bytes.size();
            for (line_verdict &verdict : verdicts) {
                // Two one-letter lines fill 4 bytes; announced as 3 lines, they put line at end on
                // the third pass, which stops here before strlen reads beyond the buffer.
                if (line >= end)
                    ::_exit(fault);
                // Measured before the check, so the step to the next line does not depend on what
                // the check leaves in the buffer.
                const std::size_t length = std::strlen(line);
                const line_check check = check_record_line(line, checker);
                verdict.code = check.code;
                verdict.what = static_cast<std::uint8_t>(check.what);
                verdict.valid = check.valid ? 1 : 0;
                line += length + 1;
            }

            const verdict_header reply{header.lines};
            if (!send_fully(socket, &reply, sizeof reply) ||
                !send_fully(socket, verdicts.data(), verdicts.size() * sizeof(line_verdict)))
                ::_exit(fault);
        }
    } catch (...) {
        // Out of memory, above all: the parent sees the stream end and fails the run.
        ::_exit(fault);
    }
}

} // namespace sealcheck
