#pragma once

#include "line_checker.h"
#include "record_line.h"
#include "run_state.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sealcheck {

// Checks the lines of a run on worker threads and applies their outcomes on the calling thread, in input
// order, so that the result file, the console and the run state come out as if every line had been
// verified in turn. Lines travel in batches; the work in flight is bounded in bytes.
class line_pipeline {
public:
    // Starts up to workers threads; fewer if the system refuses some (see worker_count).
    line_pipeline(run_state &state, unsigned workers);
    ~line_pipeline();
    line_pipeline(const line_pipeline &) = delete;
    line_pipeline &operator=(const line_pipeline &) = delete;

    unsigned worker_count() const { return static_cast<unsigned>(threads.size()); }

    // A trimmed, non-empty line of length bytes. A line shorter than long_line is copied, so the caller may
    // reuse its buffer; a longer one is verified in place, after every earlier line, before add returns.
    void add(char *line, std::size_t length);
    // Waits for every line added so far and applies what is left.
    void finish();

    static constexpr std::size_t lines_per_batch = 32;
    static constexpr std::size_t batch_bytes = 64 * 1024;
    static constexpr std::size_t bytes_in_flight_limit = 16 * 1024 * 1024;
    static constexpr std::size_t long_line = 1024 * 1024;

private:
    struct batch {
        std::vector<char> bytes;         // the lines, each zero-terminated
        std::vector<std::size_t> starts; // where each line begins in bytes
        std::vector<line_check> checks;  // filled by a worker
        bool checked = false;
        std::size_t cost() const;
    };

    void work(line_checker &checker);
    void submit();
    void apply_checked();
    void apply(batch &b);

    run_state &state;
    std::vector<std::unique_ptr<line_checker>> checkers;
    std::vector<std::thread> threads;

    std::mutex mutex;
    std::condition_variable work_ready;           // a batch was queued, or the workers are to stop
    std::condition_variable checked;              // a worker finished a batch
    std::deque<batch *> queue;                    // submitted, not yet taken by a worker
    std::deque<std::unique_ptr<batch>> in_flight; // submitted, not yet applied, in input order
    std::size_t bytes_in_flight = 0;
    bool stopping = false;

    // Touched by the calling thread only.
    std::unique_ptr<batch> filling;
    std::vector<std::unique_ptr<batch>> spare;
};

} // namespace sealcheck
