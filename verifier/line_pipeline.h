#pragma once

#include "check_worker.h"
#include "record_line.h"
#include "run_state.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace sealcheck {

// Checks the lines of a run in worker processes and applies their outcomes in this process, in input order,
// so that the result file, the console and the run state come out as if every line had been verified in turn.
//
// Processes rather than threads: Debian's mbed TLS is built with its self-test, and then its point arithmetic
// counts every addition, doubling and multiplication in global counters that share one cache line; threads
// that all write that line wait for each other, so EC keys gained little from more of them. A worker is a
// fork of this process: it starts with the key tables this process has built, and its counters are its own.
//
// The first lines are verified here, so the key is parsed and its tables are built before any worker is
// forked. When the input's size is known, the workers its lines can keep busy (two batches each) are forked
// together right after those lines, before any of them has work to compete with the forks; otherwise, and
// beyond those, workers are started only as batches of lines wait for one, so a short log starts none (the
// first worker waits for two batches' lines), and never more than the batches it fills. Lines travel in
// batches; the work in flight is bounded in bytes.
//
// A worker that ends before it was told to (killed, out of memory, crashed) ends the check: no later line is
// applied, and failed() tells the run, which must not pass off the result file as complete.
class line_pipeline {
public:
    // Up to workers worker processes, started when there is work for them; fewer if the system refuses some
    // (with none, every line is verified here).
    line_pipeline(run_state &state, unsigned workers);
    ~line_pipeline();
    line_pipeline(const line_pipeline &) = delete;
    line_pipeline &operator=(const line_pipeline &) = delete;

    // A trimmed, non-empty line of length bytes. A line shorter than long_line is copied, so the caller may
    // reuse its buffer; a longer one is verified in place, after every earlier line, before add returns.
    // Does nothing once the check has failed.
    void add(char *line, std::size_t length);
    // The input's whole size in bytes, when it is known before it is read (a regular file): the lines it
    // holds are then estimated from the first lines' length, and the workers they can keep busy are forked
    // at once. Call before the first add.
    void expect_input_bytes(std::uint64_t bytes);
    // Waits for every line added so far, applies what is left and ends the workers. After it, failed() is
    // final.
    void finish();

    // Whether a worker ended before its work was done (or could not be handed its work): then the lines from
    // that worker's first unfinished batch on were never applied.
    bool failed() const { return failure.has_value(); }
    // How the first worker that failed ended, for the console: "was killed by signal 9", "exited with 3",
    // "could not be reached".
    const std::string &failure_text() const { return *failure; }

    unsigned workers_started() const { return static_cast<unsigned>(workers.size()); }

    static constexpr std::size_t lines_per_batch = 16;
    static constexpr std::size_t batch_bytes = 64 * 1024;
    static constexpr std::size_t bytes_in_flight_limit = 16 * 1024 * 1024;
    static constexpr std::size_t long_line = 1024 * 1024;
    // Lines verified here before the first worker is forked: the first parses the key and builds the
    // generator's table, the second the table of the key's point (see line_checker).
    static constexpr std::uint32_t lines_before_workers = 2;
    // Batches one worker may have waiting; their outcomes always fit the socket's buffer, so a worker never
    // waits to send while this process waits to hand it more.
    static constexpr std::size_t batches_per_worker = 4;

private:
    struct batch {
        std::vector<char> bytes;         // the lines, each zero-terminated
        std::vector<std::size_t> starts; // where each line begins in bytes
        std::vector<line_verdict> verdicts;
        bool checked = false;
        std::size_t cost() const;
    };
    struct worker {
        pid_t pid = -1;
        int socket = -1; // this process's end; closed once the worker is told to stop
        std::deque<batch *> waiting;
        std::size_t lines_waiting = 0; // in the batches waiting
        bool ended = false;
    };

    void submit(bool last);
    worker *pick_worker(bool may_start);
    worker *start_worker();
    void start_workers_for_expected_lines();
    std::size_t lines_per_batch_near_end() const;
    bool hand_over(worker &w, batch &b);
    // Reads what the workers have sent; with block, waits until at least one outcome or failure arrives.
    void collect(bool block);
    void read_outcome(worker &w);
    void apply_checked();
    void verify_here(batch &b);
    void fail(worker &w, const std::string &how);
    void end_workers();

    run_state &state;
    unsigned max_workers;
    std::vector<worker> workers;
    std::deque<std::unique_ptr<batch>> in_flight; // handed to a worker, not yet applied, in input order
    std::size_t bytes_in_flight = 0;
    std::uint32_t lines_seen = 0;
    std::uint64_t bytes_seen = 0;     // the lines added so far, a line end counted for each
    std::uint64_t bytes_expected = 0; // the input's size; 0: not known
    std::optional<std::string> failure;
    bool finished = false;

    std::unique_ptr<batch> filling;
    std::vector<std::unique_ptr<batch>> spare;
    std::vector<line_verdict> incoming;
};

} // namespace sealcheck
