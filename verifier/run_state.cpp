#include "run_state.h"

#include <cstring>

namespace sealcheck {

void clear_sequence_tracker(sequence_tracker &tracker) {
    std::memset(tracker.seen_sequences, 0, sizeof tracker.seen_sequences);
    tracker.min_sequence = UINT32_MAX;
    tracker.max_sequence = 0;
}

void reset_run_state(run_state &state) {
    clear_sequence_tracker(state.tracker);
    state.event_mode = false;
    state.error_count = 0;
    state.line_number = 1;
    state.last_result = 0;
}

} // namespace sealcheck
