#pragma once

#include "run_state.h"

namespace sealcheck {

// Checks one trimmed, non-empty signed record line "key,data,signature" and writes its one result
// line. The line is split in place. Updates line_number, error_count, last_result and the tracker.
void verify_record_line(char *line, run_state &state);

} // namespace sealcheck
