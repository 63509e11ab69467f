// The verifier's whole run on one input file, as sealcheck_file runs it. The first byte picks the mode (bit 0:
// event log records, "-evl") and the number of workers (bit 1: two, so that the hand-over between the reading
// process and the worker processes is fuzzed too); the rest is the file.

#include "FuzzingFolder.h"
#include "NullConsole.h"
#include "verifier_exchange.h"
#include "verifier_run.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    enterPrivateFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool events = data[0] & 1;
    const unsigned threads = (data[0] & 2) ? 2 : 1;

    std::FILE *in = std::fopen(exchange::in_log_name, "wb");
    if (!in || std::fwrite(data + 1, 1, size - 1, in) != size - 1 || std::fclose(in) != 0) {
        std::perror(exchange::in_log_name);
        std::abort();
    }
    const char *const argv[] = {"sealcheck_file", exchange::in_log_name, exchange::event_log_option, nullptr};
    const int result = sealcheck::run_verifier(events ? 3 : 2, argv, nullConsole(), threads);
    // The run reads an existing, readable file and writes out.log beside it: neither usage nor file errors.
    if (result == sealcheck::result_usage_argument_count || result == sealcheck::result_usage_mode ||
        result == sealcheck::result_file_error) {
        std::fprintf(stderr, "verifier run on a readable file returned %d\n", result);
        std::abort();
    }
    return 0;
}
