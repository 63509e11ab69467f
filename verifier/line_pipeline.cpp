#include "line_pipeline.h"

#include <mbedtls/ecp.h>

#include <cstring>
#include <system_error>

namespace sealcheck {

std::size_t line_pipeline::batch::cost() const {
    return bytes.capacity() + starts.capacity() * sizeof(std::size_t) + checks.capacity() * sizeof(line_check);
}

line_pipeline::line_pipeline(run_state &run, unsigned workers) : state(run) {
    // mbed TLS fills its list of curve ids the first time anyone asks for it (key parsing with explicit
    // curve parameters does); asked here first, the workers only ever read it.
    mbedtls_ecp_grp_id_list();

    for (unsigned i = 0; i < workers; ++i) {
        checkers.push_back(std::make_unique<line_checker>());
        try {
            threads.emplace_back(&line_pipeline::work, this, std::ref(*checkers.back()));
        } catch (const std::system_error &) {
            checkers.pop_back();
            break;
        }
    }
}

line_pipeline::~line_pipeline() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    work_ready.notify_all();
    for (std::thread &t : threads)
        t.join();
}

void line_pipeline::work(line_checker &checker) {
    for (;;) {
        batch *b = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex);
            work_ready.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty())
                return;
            b = queue.front();
            queue.pop_front();
        }
        for (std::size_t i = 0; i < b->starts.size(); ++i)
            b->checks[i] = check_record_line(b->bytes.data() + b->starts[i], checker);
        {
            std::lock_guard<std::mutex> lock(mutex);
            b->checked = true;
        }
        checked.notify_one();
    }
}

void line_pipeline::add(char *line, std::size_t length) {
    if (length >= long_line) {
        // Such a line is mostly data to hash: copying it would only cost memory, so it waits for the lines
        // before it and is verified here, in the caller's buffer.
        finish();
        flush_output(state);
        verify_record_line(line, state);
        return;
    }
    if (!filling) {
        if (spare.empty()) {
            filling = std::make_unique<batch>();
        } else {
            filling = std::move(spare.back());
            spare.pop_back();
        }
    }
    batch &b = *filling;
    b.starts.push_back(b.bytes.size());
    b.bytes.insert(b.bytes.end(), line, line + length + 1);
    if (b.starts.size() >= lines_per_batch || b.bytes.size() >= batch_bytes)
        submit();
    apply_checked();
}

// Queues the batch being filled. While that would put more than the limit in flight, checked batches are
// applied first; a batch is always accepted when nothing else is in flight.
void line_pipeline::submit() {
    if (!filling)
        return;
    filling->checks.resize(filling->starts.size());
    const std::size_t cost = filling->cost();
    for (;;) {
        apply_checked();
        std::unique_lock<std::mutex> lock(mutex);
        if (in_flight.empty() || bytes_in_flight + cost <= bytes_in_flight_limit) {
            bytes_in_flight += cost;
            queue.push_back(filling.get());
            in_flight.push_back(std::move(filling));
            break;
        }
        checked.wait(lock, [this] { return in_flight.front()->checked; });
    }
    work_ready.notify_one();
}

// Applies the checked batches at the head of the input order, and stops at the first one still unchecked.
void line_pipeline::apply_checked() {
    for (;;) {
        std::unique_ptr<batch> b;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (in_flight.empty() || !in_flight.front()->checked)
                return;
            b = std::move(in_flight.front());
            in_flight.pop_front();
        }
        apply(*b);
        const std::size_t cost = b->cost();
        {
            std::lock_guard<std::mutex> lock(mutex);
            bytes_in_flight -= cost;
        }
        b->bytes.clear();
        b->starts.clear();
        b->checks.clear();
        b->checked = false;
        spare.push_back(std::move(b));
    }
}

void line_pipeline::apply(batch &b) {
    for (const line_check &check : b.checks)
        apply_record_line(check, state);
}

void line_pipeline::finish() {
    submit();
    for (;;) {
        apply_checked();
        std::unique_lock<std::mutex> lock(mutex);
        if (in_flight.empty())
            return;
        checked.wait(lock, [this] { return in_flight.front()->checked; });
    }
}

} // namespace sealcheck
