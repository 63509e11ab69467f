// The verifier's whole run on one input file, as sealcheck_file runs it, once with one worker and once with
// several, so that the hand-over between the reading process and the worker processes is fuzzed too. The first
// byte picks the mode (bit 0: event log records, "-evl") and how many workers the second run has (bit 1: four,
// else two); the rest is the file. Aborts when the two runs differ in their result or in a byte of out.log, or when
// a run on a readable file reports a usage or file error.

#include "FuzzingFolder.h"
#include "NullConsole.h"
#include "verifier_exchange.h"
#include "verifier_run.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string outLog() {
    std::ifstream in(exchange::out_log_name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int run(bool events, unsigned threads) {
    const char *const argv[] = {"sealcheck_file", exchange::in_log_name, exchange::event_log_option, nullptr};
    const int result = sealcheck::run_verifier(events ? 3 : 2, argv, nullConsole(), threads);
    // The run reads an existing, readable file and writes out.log beside it: neither usage nor file errors.
    if (result == sealcheck::result_usage_argument_count || result == sealcheck::result_usage_mode ||
        result == sealcheck::result_file_error) {
        std::fprintf(stderr, "verifier run on a readable file returned %d (%u threads)\n", result, threads);
        std::abort();
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    enterPrivateFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool events = data[0] & 1;
    const unsigned threads = (data[0] & 2) ? 4 : 2;

    std::FILE *in = std::fopen(exchange::in_log_name, "wb");
    if (!in || std::fwrite(data + 1, 1, size - 1, in) != size - 1 || std::fclose(in) != 0) {
        std::perror(exchange::in_log_name);
        std::abort();
    }
    const int alone = run(events, 1);
    const std::string aloneOut = outLog();
    const int several = run(events, threads);
    if (several != alone || outLog() != aloneOut) {
        std::fprintf(stderr, "one thread and %u threads differ: result %d and %d, out.log %s\n", threads, alone,
                     several, outLog() == aloneOut ? "the same" : "different");
        std::abort();
    }
    return 0;
}
