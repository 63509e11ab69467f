#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the verifier and the programs that start it agree on: the files they exchange, what the verifier writes
// into its result file, how it ends, and how it reads its input. Both sides take these from here, so a change
// on one side cannot silently change which rows the other shows green.
namespace exchange {

// The two files in the exchange folder: the verifier reads the records from the first and writes one result
// line per record (and one per missing sequence number) into the second.
inline constexpr char in_log_name[] = "in.log";
inline constexpr char out_log_name[] = "out.log";

// The verifier's exit statuses that the other side tells apart. Any other status is the low byte of the mbed
// TLS code for a key that does not parse (1 when that byte is 0).
inline constexpr int exit_success = 0;
inline constexpr int exit_errors_counted = 154;       // some record failed its check; every record has its result
inline constexpr int exit_file_error = 155;           // in.log not read, out.log not written, or a line not checked
inline constexpr int exit_usage_mode = 156;           // a third argument other than the event log's option
inline constexpr int exit_usage_argument_count = 157; // neither one nor two arguments

// The event log's option on the verifier's command line.
inline constexpr char event_log_option[] = "-evl";

// What ends a result line: the record passed, it failed, its key did not parse, or it is the line for a
// sequence number no record carries.
inline constexpr char ok_marker[] = ",OK";
inline constexpr char error_marker[] = ",ERROR";
inline constexpr char pubkey_error_marker[] = ", PUBKEY ERROR";
inline constexpr char missing_sequence_marker[] = ",MISSING SEQUENCE";

// The verifier reads each line into one buffer of this many bytes with its terminating zero; a longer line
// arrives in pieces, each read as a line of its own.
inline constexpr std::size_t line_buffer_size = 104'857'600;
// The longest line read in one piece, line end not counted.
inline constexpr std::size_t longest_whole_line = line_buffer_size - 1;

// How many sequence numbers in a row the verifier tracks; any other value it refuses (",ERROR").
inline constexpr std::uint32_t sequence_capacity = 800'000;

// The sequence numbers the verifier tracks. A log whose first number is below sequence_capacity is tracked from 1
// to sequence_capacity - 1. A charger counts its records over its whole life, so a log that starts higher is
// tracked around its first number: half the room below it, half above. The window is placed by the first number
// recorded (a record whose signature verified, with a number other than 0) and stays for the run.
struct sequence_window {
    std::uint32_t base = 0;
    bool placed = false;

    void place(std::uint32_t first) {
        placed = true;
        base = first < sequence_capacity ? 0 : first - sequence_capacity / 2;
    }
    // Whether n is tracked once the window is placed (a window not placed yet is placed by n when n is not 0).
    bool holds(std::uint32_t n) const { return n != 0 && n >= base && n - base < sequence_capacity; }
    // The lowest and the highest number tracked.
    std::uint32_t lowest() const { return base == 0 ? 1 : base; }
    std::uint32_t highest() const {
        return base > UINT32_MAX - (sequence_capacity - 1) ? UINT32_MAX : base + (sequence_capacity - 1);
    }
};

// The white space the verifier trims from both ends of a line and of a signature: the classic locale's
// isspace (blank, tab, LF, VT, FF, CR), whatever locale the process runs in.
inline constexpr std::string_view white_space = " \t\n\v\f\r";

constexpr bool is_c_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The key field is read as a PEM public key: wrapped in these two lines, each ended by CR LF.
inline constexpr std::string_view pem_begin = "-----BEGIN PUBLIC KEY-----\r\n";
inline constexpr std::string_view pem_end = "\r\n-----END PUBLIC KEY-----\r\n";

// The PEM text the verifier makes of a key field (without the terminating zero it hands on with it).
inline std::string pem_text(std::string_view key_field) {
    std::string text;
    text.reserve(pem_begin.size() + key_field.size() + pem_end.size());
    text.append(pem_begin).append(key_field).append(pem_end);
    return text;
}

} // namespace exchange
