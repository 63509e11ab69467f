#pragma once

#include "line_checker.h"
#include "run_state.h"

#include <cstddef>

namespace sealcheck {

// What checking a line found, for the half of the work that must follow the input order. The pointers
// point into the checked line, which must stay in place until the outcome is applied.
struct line_check {
    enum class outcome : unsigned char {
        too_few_fields, // no data field or no signature field
        key_error,      // the key field did not parse: code
        digest_error,   // no digest could be computed: code
        checked,        // the signature was checked: valid
    };
    outcome what = outcome::too_few_fields;
    bool valid = false;
    int code = 0;
    char *data = nullptr; // zero-terminated
    std::size_t data_length = 0;
    char *signature = nullptr; // trimmed, zero-terminated
};

// The costly half of a trimmed, non-empty signed record line "key,data,signature": splits it in place,
// parses the key, hashes the data field and checks the signature. Writes nothing and touches no run state,
// so lines can be checked on several threads at once, each with its own checker.
line_check check_record_line(char *line, line_checker &checker);

// What check_record_line returned for a copy of line, made again on line itself from the outcome alone: the
// line split in place the same way, so that its result line can be written from it.
line_check checked_line(char *line, line_check::outcome what, bool valid, int code);

// Before the lines of a batch are checked one by one with check_record_line: the signatures of the lines with the
// checker's key, when it is an EC key with its own group, have their s values inverted together (see
// key_point_group::expect_signature), which saves most of an inversion per line. lines: count zero-terminated
// lines one after the other, read from copies and left as they are. Changes no outcome.
void expect_record_lines(const char *lines, std::size_t count, line_checker &checker);

// The other half, in input order: writes the line's result line and console lines and updates
// line_number, error_count, last_result and the sequence tracker.
void apply_record_line(const line_check &check, run_state &state);

// Both halves at once, with the run state's own checker.
void verify_record_line(char *line, run_state &state);

} // namespace sealcheck
