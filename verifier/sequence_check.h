#pragma once

#include "run_state.h"

namespace sealcheck {

// Reads the sequence number of a record whose signature verified, records it and finishes the
// record's result line with ",OK" or ",ERROR". The data field must already be in the result file.
void record_sequence(const char *data_field, run_state &state);

// After the last line: one missing-sequence line, and one counted error, for every number absent
// between the lowest and highest recorded; or the sequence3 condition when nothing spans a range.
void check_sequence_gaps(run_state &state);

} // namespace sealcheck
