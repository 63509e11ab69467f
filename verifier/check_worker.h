#pragma once

#include "line_checker.h"
#include "record_line.h"

#include <cstddef>
#include <cstdint>

namespace sealcheck {

// What a worker process sends back for one line: the outcome of check_record_line without its pointers,
// which checked_line makes again on the line's own copy.
struct line_verdict {
    std::int32_t code = 0;
    std::uint8_t what = 0; // a line_check::outcome
    std::uint8_t valid = 0;
    std::uint8_t unused[2] = {0, 0};
};

// The two messages on a worker's socket, each a fixed header and its body:
//  to the worker:   batch_header, then `bytes` bytes: `lines` zero-terminated lines, one after the other;
//  from the worker: verdict_header, then `lines` line_verdicts, in the order of the lines.
struct batch_header {
    std::uint32_t lines = 0;
    std::uint32_t bytes = 0;
};
struct verdict_header {
    std::uint32_t lines = 0;
};

// Reads exactly length bytes: true once they are all there; false at an error, or at the end of the stream
// (*at_end tells which, when given: true when the stream ended before the first byte).
bool read_fully(int fd, void *buffer, std::size_t length, bool *at_end = nullptr);
// Writes all length bytes; false when the other end is gone or an error stops it. Never raises SIGPIPE.
bool send_fully(int fd, const void *buffer, std::size_t length);

// The worker's life in the forked child: reads batches from socket, checks each line with checker and sends
// back the verdicts, until the stream ends; then leaves the process with _exit, so that nothing the parent had
// buffered (the console report, out.log) is written twice. Any fault ends the process with status 2.
[[noreturn]] void run_check_worker(int socket, line_checker &checker);

} // namespace sealcheck
