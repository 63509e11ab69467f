#include "verifier_run.h"

#include "line_pipeline.h"
#include "record_line.h"
#include "run_state.h"
#include "sequence_check.h"
#include "text_scan.h"
#include "thread_setting.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sealcheck {

namespace {

// One line buffer for the whole run, in static storage. A data field can hold a whole log flattened
// into one line; a line longer than the buffer arrives in pieces, each handled as a line.
char line_buffer[exchange::line_buffer_size];

run_state the_run_state;

constexpr char banner[] =
    "\n   PTB validation utility v2.0\n   for Kerva v4.2x\n   signature and sequence check of signed record lines";
constexpr char usage[] =
    "\n\n   usage for transaction log: sealcheck <filename>\n   usage for event log: sealcheck <filename> -evl\n";

// The input opened for reading. A directory opens on this system but cannot be read, so it is
// refused here like any other file that cannot be opened.
std::FILE *open_input(const char *name) {
    std::FILE *input = std::fopen(name, "r");
    struct stat info;
    if (input != nullptr && fstat(fileno(input), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(input);
        return nullptr;
    }
    return input;
}

// out.log created, or emptied when it is a file, but never written through a symbolic link: one planted in
// a shared folder would send the results wherever its maker chose. Nothing but a regular file is taken: a
// pipe would hand the results to whoever reads it and let its maker write others in their place, and a
// device is no result file. It is emptied only once it is known to be a file, and opened without waiting
// for a reader, so a pipe with no reader fails at once.
std::FILE *open_result_file() {
    const int fd = open(exchange::out_log_name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info;
    std::FILE *file = nullptr;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ftruncate(fd, 0) == 0 &&
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        file = fdopen(fd, "w");
    if (file == nullptr)
        close(fd);
    return file;
}

// The lines through the pipeline: with one worker it forks none and checks every line here, in turn, in the
// same batches, so that a batch's signatures can be prepared together as a worker does; with more it gives the
// same results. Returns how the check failed when a worker ended before its lines were checked; the result file
// then stops short and the run must not pass for a complete check.
std::optional<std::string> verify_lines(std::FILE *input, run_state &state, unsigned workers) {
    line_pipeline pipeline(state, workers > 1 ? workers : 0);
    struct stat info;
    if (workers > 1 && fstat(fileno(input), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        pipeline.expect_input_bytes(static_cast<std::uint64_t>(info.st_size));
    while (std::fgets(line_buffer, sizeof line_buffer, input) != nullptr) {
        trim_whitespace(line_buffer);
        if (line_buffer[0] == '\0')
            continue;
        pipeline.add(line_buffer, std::strlen(line_buffer));
        if (pipeline.failed())
            break;
    }
    std::optional<std::string> failure;
    pipeline.finish();
    if (pipeline.failed())
        failure = pipeline.failure_text();
    flush_output(state);
    return failure;
}

} // namespace

int run_verifier(int argc, const char *const argv[], std::FILE *console) {
    return run_verifier(argc, argv, console, 0);
}

int run_verifier(int argc, const char *const argv[], std::FILE *console, unsigned threads) {
    run_state &state = the_run_state;
    reset_run_state(state);
    state.console = console;

    std::fputs(banner, console);

    if (argc != 2 && argc != 3) {
        std::fputs(usage, console);
        return result_usage_argument_count;
    }
    if (argc == 3 && std::strcmp(argv[2], exchange::event_log_option) != 0) {
        std::fputs(usage, console);
        return result_usage_mode;
    }
    if (argc == 3) {
        state.event_mode = true;
        std::fputs("\n\n   Validate event log\n\n", console);
    }

    std::FILE *input = open_input(argv[1]);
    if (input == nullptr) {
        std::fprintf(console, "\n  ! Could not open %s\n\n", argv[1]);
        return result_file_error;
    }
    std::FILE *result_file = open_result_file();
    if (result_file == nullptr) {
        std::fprintf(console, "\n  ! Could not open %s\n\n", exchange::out_log_name);
        std::fclose(input);
        return result_file_error;
    }
    std::setvbuf(input, nullptr, _IOFBF, 1 << 20);
    std::setvbuf(result_file, nullptr, _IOFBF, 1 << 20);
    state.result_file = result_file;
    state.last_result = 0;

    if (threads == 0)
        threads = check_thread_count(std::getenv("SEALCHECK_THREADS"), available_cpus(), stderr);
    const std::optional<std::string> check_failure = verify_lines(input, state, threads);
    const bool read_failed = std::ferror(input) != 0;

    // With lines left unchecked, every number after them would be reported missing.
    if (!check_failure)
        check_sequence_gaps(state);

    std::fclose(input);
    const bool write_failed = std::ferror(result_file) != 0;
    const bool close_failed = std::fclose(result_file) != 0;
    state.result_file = nullptr;

    // A result file that lost lines, or an input that could not be read to its end, must not pass
    // for a complete check.
    if (check_failure) {
        std::fprintf(console, "\n  ! Could not check every line of %s: %s\n\n", argv[1], check_failure->c_str());
        return result_file_error;
    }
    if (read_failed) {
        std::fprintf(console, "\n  ! Could not read %s\n\n", argv[1]);
        return result_file_error;
    }
    if (write_failed || close_failed) {
        std::fprintf(console, "\n  ! Could not write %s\n\n", exchange::out_log_name);
        return result_file_error;
    }

    if (state.last_result != 0) {
        std::fprintf(console, "Found error at line %d (-0x%04x)(%d)!!\n", static_cast<int>(state.line_number),
                     static_cast<unsigned>(-state.last_result), 20);
        return state.last_result;
    }
    if (state.error_count != 0) {
        std::fprintf(console, "Found %d error(s) !!\n", static_cast<int>(state.error_count));
        return result_errors_counted;
    }
    if (state.line_number > 1)
        std::fprintf(console, "\nVerification of %d lines finished successful! (0 errors)\n",
                     static_cast<int>(state.line_number - 1));
    return exchange::exit_success;
}

int exit_status_for(int run_result) {
    if (run_result != 0 && (run_result & 0xFF) == 0)
        return exit_status_code_lost;
    return run_result & 0xFF;
}

} // namespace sealcheck
