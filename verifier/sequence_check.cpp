#include "sequence_check.h"

#include "sequence_token.h"

namespace sealcheck {

namespace {

bool is_seen(const sequence_tracker &tracker, std::uint32_t n) {
    const std::uint32_t bit = n - tracker.window.base;
    return (tracker.seen_sequences[bit / 8] >> (bit % 8)) & 1u;
}

} // namespace

void record_sequence(const char *data_field, run_state &state) {
    // Transaction records carry the number in their 8th "/"-token, events in their 2nd. The window reads it
    // with the same code to tell copies of a record by the number recorded here.
    const int token_position = state.event_mode ? exchange::event_sequence_token : exchange::transaction_sequence_token;
    const std::uint32_t sequence = exchange::sequence_number(data_field, token_position);

    // 0 means "no number"; numbers outside the bitmap's window cannot be tracked and are refused the same way.
    sequence_tracker &tracker = state.tracker;
    if (sequence != 0 && !tracker.window.placed)
        tracker.window.place(sequence);
    if (!tracker.window.holds(sequence)) {
        put_result_marker(exchange::error_marker, state.result_file);
        return;
    }
    if (sequence > tracker.max_sequence)
        tracker.max_sequence = sequence;
    if (sequence < tracker.min_sequence)
        tracker.min_sequence = sequence;
    const std::uint32_t bit = sequence - tracker.window.base;
    tracker.seen_sequences[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
    put_result_marker(exchange::ok_marker, state.result_file);
}

void check_sequence_gaps(run_state &state) {
    const sequence_tracker &tracker = state.tracker;
    if (tracker.max_sequence > tracker.min_sequence) {
        for (std::uint32_t n = tracker.min_sequence; n < tracker.max_sequence; ++n) {
            if (is_seen(tracker, n))
                continue;
            ++state.error_count;
            if (state.event_mode) {
                std::fprintf(state.console, "\nsequence1 error at line %d", static_cast<int>(state.line_number));
                std::fprintf(state.result_file, "/%u//%s\n", static_cast<unsigned>(n), exchange::missing_sequence_marker);
            } else {
                std::fprintf(state.console, "\nsequence2 error at line %d", static_cast<int>(state.line_number));
                std::fprintf(state.result_file, "///////%u/%s\n", static_cast<unsigned>(n), exchange::missing_sequence_marker);
            }
        }
    } else if (state.line_number > 2) {
        // At least two records reached the signature check, yet no range of numbers came of them.
        ++state.error_count;
        std::fprintf(state.console, "\nsequence3 error at line %d", static_cast<int>(state.line_number));
    }
}

} // namespace sealcheck
