#pragma once

#include "line_checker.h"
#include "sequence_token.h"
#include "verifier_exchange.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace sealcheck {

// The bitmap holds sequence_capacity numbers from the window's base (exchange::sequence_window); numbers outside
// the window are refused as if they were 0.
constexpr std::uint32_t sequence_capacity = exchange::sequence_capacity;

struct sequence_tracker {
    exchange::sequence_window window;
    unsigned char seen_sequences[sequence_capacity / 8]; // bit n - window.base for number n
    std::uint32_t min_sequence;
    std::uint32_t max_sequence;
};

// Everything one verifier run shares. A run resets it before it reads its first line, so the same
// object can serve any number of runs in one process.
struct run_state {
    bool event_mode = false;
    std::FILE *console = nullptr;     // the console report
    std::FILE *result_file = nullptr; // out.log
    std::uint32_t line_number = 1;
    std::uint32_t error_count = 0;
    std::int32_t last_result = 0;
    // When the console report and out.log were last pushed to their files (see flush_output).
    std::chrono::steady_clock::time_point last_flush;
    sequence_tracker tracker;

    // Work areas and the last key of the process that reads the input; a worker process starts with a copy. They grow
    // to the longest key and signature seen and are then reused, so no line is refused for its length and a warm run
    // allocates nothing per line.
    line_checker checker;
};

// A result line that is only its marker, or the marker that ends a data field already written.
inline void put_result_marker(const char *marker, std::FILE *result_file) {
    std::fputs(marker, result_file);
    std::fputc('\n', result_file);
}

void clear_sequence_tracker(sequence_tracker &tracker);

// Step 1 of a run: the tracker cleared, transaction mode, no errors counted.
void reset_run_state(run_state &state);

// The window and the report program follow a run by what reaches the console report and out.log, so their
// buffers are pushed to the files whenever flush_interval has passed since the last time. Once per applied line
// the clock is read; a flush per line would cost more than the check of an RSA signature.
constexpr std::chrono::milliseconds flush_interval{50};
void flush_output_now_and_then(run_state &state);
void flush_output(run_state &state);

} // namespace sealcheck
