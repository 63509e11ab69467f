/*
 * Puts a run's shared state back to its start, and pushes the two output streams to their files
 * when asked or when flush_interval has passed.
 */
#include "run_state.h"

#include <cstring>

namespace sealcheck {

void clear_sequence_tracker(sequence_tracker &tracker) {
    std::memset(tracker.seen_sequences, 0, sizeof tracker.seen_sequences);
    tracker.window = exchange::sequence_window{};
    // These opposite extremes let the first recorded number set both; while none is recorded, max
    // stays below min, which check_sequence_gaps takes as no range.
    tracker.min_sequence = UINT32_MAX;
    tracker.max_sequence = 0;
}

void reset_run_state(run_state &state) {
    clear_sequence_tracker(state.tracker);
    state.event_mode = false;
    state.error_count = 0;
    state.line_number = 1;
    state.last_result = 0;
    state.last_flush = std::chrono::steady_clock::now();
}

void flush_output(run_state &state) {
    if (state.console != nullptr)
        std::fflush(state.console);
    if (state.result_file != nullptr)
        std::fflush(state.result_file);
    state.last_flush = std::chrono::steady_clock::now();
}

void flush_output_now_and_then(run_state &state) {
    if (std::chrono::steady_clock::now() - state.last_flush >= flush_interval)
        flush_output(state);
}

} // namespace sealcheck
