// How long the event-line check takes on a large event log: the lines of a log of N events (default 1,000,000)
// are made in memory, the way sealsign's sample events look, and eventLayoutProblem is timed on them, the best
// of ROUNDS runs (default 5). Nothing is signed: the check reads the lines alone.
//
//   build/bin/event_reading_bench [EVENTS] [ROUNDS]

#include "decode/SignedLayout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace logcheck;

namespace {

std::vector<std::string> eventLogLines(std::size_t events) {
    static const char *const texts[] = {
        "Application started Firmware v4.21", "Meter parameter set Checked", "Channel 1 state Available to Occupied",
        "Charging started on channel 1 Card 04A1B2C3D4", "Charge complete on channel 1 after 2962 Wh"};
    static const int codes[] = {1, 84, 73, 60, 63};
    std::vector<std::string> lines;
    lines.reserve(events + 3);
    lines.emplace_back("Kerva eventlog2 export");
    lines.emplace_back(
        "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEnEubS5xfmHAjj1ISmsYQ5DDq9Ou6Qw+fN0Kw5mCgW/AucX0tKzKlmuQGeZ2l"
        "i8HfYcpmkyeX3tI98pExyEgQ2Q==,");
    char line[160];
    for (std::size_t i = 0; i < events; ++i) {
        const std::size_t second = i % 86400;
        std::snprintf(line, sizeof line, "2026-12-%02zuT%02zu:%02zu:%02zuZ/%zu/%d/%s", 1 + (i / 86400) % 28,
                      second / 3600, second / 60 % 60, second % 60, i + 1, codes[i % 5], texts[i % 5]);
        lines.emplace_back(line);
    }
    lines.emplace_back(",3044022029ae2a3de7dae22081eec805be73dcef647c64a3343d134c88d65459924ed2120220"
                       "71ad5f82af7763e1d64f59ee1efb8ce70c74e339568849952e8aaa57ddb1434b");
    return lines;
}

} // namespace

int main(int argc, char **argv) {
    const std::size_t events = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::vector<std::string> lines = eventLogLines(events);
    std::size_t bytes = 0;
    for (const std::string &line : lines)
        bytes += line.size();

    double best = 1e9;
    bool passed = false;
    for (int round = 0; round < std::max(rounds, 1); ++round) {
        const auto start = std::chrono::steady_clock::now();
        passed = !eventLayoutProblem(lines).has_value();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    std::printf("%zu events, %zu bytes: event-line check %.3f s (best of %d), %s\n", events, bytes, best, rounds,
                passed ? "passes" : "refused");
    return passed ? 0 : 1;
}
