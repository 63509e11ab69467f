/*
 * Turns one text line of key, data and signature into an outcome, then writes that outcome to the
 * result file, the console and the run state. Checking and applying are separate steps:
 * check_record_line needs only a line_checker, so a worker process can run it, while
 * apply_record_line does all the writing to run_state. For a line checked elsewhere, checked_line
 * rebuilds the same line_check from the verdict and this process's own text, so both routes end in
 * apply_record_line. Splitting writes zero bytes into the line, so each copy of a line can be
 * split only once.
 */
#include "record_line.h"

#include "sequence_check.h"
#include "text_scan.h"

#include <mbedtls/md.h>

#include <cstring>

namespace sealcheck {

namespace {

// Pointers into the caller's line, valid as long as that buffer is. Fields are filled in order, so
// a non-null signature means key and data are set too.
struct record_fields {
    char *key = nullptr;
    std::size_t key_length = 0;
    char *data = nullptr;
    std::size_t data_length = 0;
    char *signature = nullptr;
};

// strtok semantics with "," as the delimiter: leading commas are skipped and a run of commas is one
// separator, so no field is ever empty. Anything after the third field is left alone.
char *next_field(char *&cursor, std::size_t &length) {
    cursor += std::strspn(cursor, ",");
    // With nothing left, length is not written, so the caller's initial 0 stands.
    if (*cursor == '\0')
        return nullptr;
    char *field = cursor;
    length = std::strcspn(cursor, ",");
    cursor += length;
    // On the last field the cursor stays on the terminator, so a further call returns null instead
    // of reading past the line.
    if (*cursor != '\0')
        *cursor++ = '\0';
    return field;
}

// For ",K,,D,S,x" this gives key "K", data "D" and signature "S", and "x" is ignored.
record_fields split_record_line(char *line) {
    record_fields fields;
    char *cursor = line;
    std::size_t signature_length = 0; // not needed: the field is trimmed before it is measured
    fields.key = next_field(cursor, fields.key_length);
    if (fields.key != nullptr)
        fields.data = next_field(cursor, fields.data_length);
    if (fields.data != nullptr)
        fields.signature = next_field(cursor, signature_length);
    return fields;
}

} // namespace

line_check check_record_line(char *line, line_checker &checker) {
    line_check check;
    const record_fields fields = split_record_line(line);
    check.data = fields.data;
    check.data_length = fields.data_length;
    // The outcome keeps its initial value here; data may be set ("K,D") or null ("K").
    if (fields.signature == nullptr)
        return check;

    check.code = parse_key_field(checker, fields.key, fields.key_length);
    if (check.code != 0) {
        check.what = line_check::outcome::key_error;
        return check;
    }

    // Digest over exactly the data field's bytes.
    unsigned char digest[32];
    const mbedtls_md_info_t *sha256 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    check.code = mbedtls_md(sha256, reinterpret_cast<const unsigned char *>(fields.data), fields.data_length, digest);
    if (check.code != 0) {
        check.what = line_check::outcome::digest_error;
        return check;
    }

    // Signature: trimmed, decoded from hex, verified.
    trim_whitespace(fields.signature);
    check.signature = fields.signature;
    const std::size_t hex_length = std::strlen(fields.signature);
    // Grows only. 140 hex digits ask for 71 bytes, and a signature that trims to nothing still
    // gets one.
    if (checker.signature_bytes.size() < hex_length / 2 + 1)
        checker.signature_bytes.resize(hex_length / 2 + 1);
    const std::size_t signature_length =
        decode_hex_signature(fields.signature, hex_length, checker.signature_bytes.data());
    // A signature that does not verify is also "checked", with valid false; the error outcomes
    // mean that verification was never reached.
    check.what = line_check::outcome::checked;
    check.valid = signature_verifies(checker, digest, checker.signature_bytes.data(), signature_length);
    return check;
}

// Prepares the key's group for a batch of lines, stored back to back with a zero byte after each,
// before they are checked one by one. It gives no verdicts.
void expect_record_lines(const char *lines, std::size_t count, line_checker &checker) {
    key_point_group &group = checker.key_group;
    // Cleared before the early return, so nothing expected for an earlier batch stays behind.
    group.clear_expected();
    if (!checker.ecdsa_kept || !group.built() || !checker.key_known || checker.key_result != 0)
        return;
    const char *line = lines;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = std::strlen(line);
        // Splitting would cut up the text that check_record_line still has to split, so it is done
        // on a copy.
        checker.line_copy.assign(line, line + length + 1);
        line += length + 1;
        const record_fields fields = split_record_line(checker.line_copy.data());
        // The group belongs to the last parsed key, so lines with another key are passed over.
        // Comparing lengths first keeps memcmp within both texts.
        if (fields.signature == nullptr || fields.key_length != checker.key_field.size() ||
            std::memcmp(fields.key, checker.key_field.data(), fields.key_length) != 0)
            continue;
        trim_whitespace(fields.signature);
        const std::size_t hex_length = std::strlen(fields.signature);
        if (checker.signature_bytes.size() < hex_length / 2 + 1)
            checker.signature_bytes.resize(hex_length / 2 + 1);
        const std::size_t signature_length =
            decode_hex_signature(fields.signature, hex_length, checker.signature_bytes.data());
        group.expect_signature(checker.signature_bytes.data(), signature_length);
    }
    group.invert_expected();
}

// The line must still be unsplit here: the worker cut up its own copy, and only the outcome,
// validity and code came back.
line_check checked_line(char *line, line_check::outcome what, bool valid, int code) {
    line_check check;
    const record_fields fields = split_record_line(line);
    check.what = what;
    check.valid = valid;
    check.code = code;
    check.data = fields.data;
    check.data_length = fields.data_length;
    if (what == line_check::outcome::checked && fields.signature != nullptr) {
        trim_whitespace(fields.signature);
        check.signature = fields.signature;
    }
    return check;
}

void apply_record_line(const line_check &check, run_state &state) {
    if (check.what == line_check::outcome::too_few_fields) {
        // Without a data field and a signature field nothing can be checked. The line still gets
        // its one result line and counts as an error, so such a run never ends in success.
        if (check.data != nullptr)
            std::fwrite(check.data, 1, check.data_length, state.result_file);
        put_result_marker(exchange::error_marker, state.result_file);
        ++state.error_count;
        state.last_result = 0;
        flush_output_now_and_then(state);
        return;
    }

    if (check.what == line_check::outcome::key_error) {
        state.last_result = check.code;
        // Printing with %s works because splitting ended the data field with a zero byte.
        std::fprintf(state.result_file, "%s%s\n", check.data, exchange::pubkey_error_marker);
        flush_output_now_and_then(state);
        return;
    }

    // The data field goes to the result file before the sequence tokenizing cuts it up.
    std::fwrite(check.data, 1, check.data_length, state.result_file);
    if (check.what == line_check::outcome::digest_error) {
        state.last_result = check.code;
        put_result_marker(exchange::error_marker, state.result_file);
        flush_output_now_and_then(state);
        return;
    }

    std::fprintf(state.console, "\n[%s][%s]", check.data, check.signature);
    if (!check.valid) {
        ++state.error_count;
        put_result_marker(exchange::error_marker, state.result_file);
        std::fprintf(state.console, "\nmbedtls_pk_verify error at line %d", static_cast<int>(state.line_number));
    } else {
        record_sequence(check.data, state);
    }

    // Reached only by lines whose signature was checked; the early returns above leave the number
    // as it was, so it can lag behind the line's position in the input.
    ++state.line_number;
    state.last_result = 0;
    flush_output_now_and_then(state);
}

void verify_record_line(char *line, run_state &state) {
    apply_record_line(check_record_line(line, state.checker), state);
}

} // namespace sealcheck
