#include "line_pipeline.h"

#include <mbedtls/ecp.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sealcheck {

std::size_t line_pipeline::batch::cost() const {
    return bytes.capacity() + starts.capacity() * sizeof(std::size_t) + verdicts.capacity() * sizeof(line_verdict);
}

line_pipeline::line_pipeline(run_state &run, unsigned worker_limit) : state(run), max_workers(worker_limit) {
    // mbed TLS fills its list of curve ids the first time anyone asks for it (key parsing with explicit
    // curve parameters does); asked here first, every worker is forked with it.
    mbedtls_ecp_grp_id_list();
    workers.reserve(max_workers);
}

line_pipeline::~line_pipeline() {
    end_workers();
}

void line_pipeline::expect_input_bytes(std::uint64_t bytes) {
    bytes_expected = bytes;
}

void line_pipeline::add(char *line, std::size_t length) {
    if (failed())
        return;
    if (lines_seen == lines_before_workers && workers.empty())
        start_workers_for_expected_lines();
    bytes_seen += length + 1;
    if (lines_seen < lines_before_workers || length >= long_line) {
        // The first lines build what every worker inherits. A line of long_line bytes or more is mostly data
        // to hash: copying it would only cost memory, so it waits for the lines before it and is verified
        // here, in the caller's buffer.
        submit(true);
        while (!in_flight.empty() && !failed())
            collect(true);
        if (failed())
            return;
        if (length >= long_line)
            flush_output(state);
        ++lines_seen;
        verify_record_line(line, state);
        return;
    }
    ++lines_seen;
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
    // Until a worker runs, a batch waits for twice as many lines: a short input is then checked here, without
    // the cost of a fork, and its first worker always has a second batch to share the work with.
    const std::size_t scale = workers.empty() && in_flight.empty() ? 2 : 1;
    if (b.starts.size() >= scale * lines_per_batch || b.bytes.size() >= scale * batch_bytes ||
        (!workers.empty() && b.starts.size() >= lines_per_batch_near_end())) {
        submit(false);
        collect(false);
    }
}

// Hands the batch being filled to a worker, waiting while that would put more than the limit in flight; a
// batch is always accepted when nothing else is in flight. last: no batch follows soon, so it starts no new
// worker, and with no worker at all it is verified here.
void line_pipeline::submit(bool last) {
    if (!filling || filling->starts.empty() || failed())
        return;
    filling->verdicts.resize(filling->starts.size());
    const std::size_t cost = filling->cost();
    while (!in_flight.empty() && bytes_in_flight + cost > bytes_in_flight_limit && !failed())
        collect(true);
    worker *w = nullptr;
    while (!failed()) {
        w = pick_worker(!last);
        if (w != nullptr || in_flight.empty())
            break;
        collect(true);
    }
    if (failed())
        return;
    std::unique_ptr<batch> b = std::move(filling);
    if (w == nullptr) {
        verify_here(*b);
        spare.push_back(std::move(b));
        return;
    }
    bytes_in_flight += cost;
    in_flight.push_back(std::move(b));
    batch &handed = *in_flight.back();
    w->waiting.push_back(&handed);
    w->lines_waiting += handed.starts.size();
    if (!hand_over(*w, handed)) {
        // A worker closes its end only by ending: what ended it is the failure, not the hand-over.
        const bool ended_itself = errno == EPIPE || errno == ECONNRESET;
        fail(*w, ended_itself ? "" : "could not be handed its lines");
    }
}

// Lines a batch holds once the end of an input of known size is near: the lines left, estimated as for the
// workers forked at once, shared out in two batches for each worker, down to a single line. The last batches are
// then small, and handed to the workers with the fewest lines waiting, so that all of them finish at about the
// same time rather than one checking a whole batch after the others are done.
std::size_t line_pipeline::lines_per_batch_near_end() const {
    if (bytes_expected <= bytes_seen || lines_seen == 0 || workers.empty())
        return lines_per_batch;
    const std::uint64_t mean_line = std::max<std::uint64_t>(1, bytes_seen / lines_seen);
    const std::uint64_t lines_left = (bytes_expected - bytes_seen) / mean_line;
    const std::uint64_t share = lines_left / (2 * workers.size());
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(share, 1, lines_per_batch));
}

// An idle worker; else a new one while the limit allows; else the least busy (by lines waiting) with room for one
// more batch.
line_pipeline::worker *line_pipeline::pick_worker(bool may_start) {
    worker *best = nullptr;
    for (worker &w : workers) {
        if (w.ended)
            continue;
        if (w.waiting.empty())
            return &w;
        if (w.waiting.size() < batches_per_worker && (best == nullptr || w.lines_waiting < best->lines_waiting))
            best = &w;
    }
    if (may_start && workers.size() < max_workers) {
        if (worker *started = start_worker())
            return started;
    }
    return best;
}

// Once the lines that build the tables are checked: the lines still to come, estimated from the bytes left and
// the length of the lines so far, and one worker for every two batches of them, all forked now. Forked one at a
// time as batches fill, each fork would wait for this process while the workers started before it already
// compete with it for the CPUs, and on a short log the last would start when the others are half done.
void line_pipeline::start_workers_for_expected_lines() {
    if (bytes_expected <= bytes_seen || lines_seen == 0)
        return;
    const std::uint64_t mean_line = std::max<std::uint64_t>(1, bytes_seen / lines_seen);
    const std::uint64_t lines_left = (bytes_expected - bytes_seen) / mean_line;
    const std::uint64_t wanted = std::min<std::uint64_t>(max_workers, lines_left / (2 * lines_per_batch));
    while (workers.size() < wanted && start_worker() != nullptr) {
    }
}

line_pipeline::worker *line_pipeline::start_worker() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        max_workers = static_cast<unsigned>(workers.size());
        return nullptr;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        max_workers = static_cast<unsigned>(workers.size());
        return nullptr;
    }
    if (pid == 0) {
        // The worker: it only reads its own socket. The other workers' sockets are closed, so that each of
        // them sees its stream end when this process's parent closes it. A worker dies with its parent.
        ::close(ends[0]);
        for (const worker &other : workers) {
            if (other.socket >= 0)
                ::close(other.socket);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(0);
        run_check_worker(ends[1], state.checker);
    }
    ::close(ends[1]);
    worker w;
    w.pid = pid;
    w.socket = ends[0];
    workers.push_back(std::move(w));
    return &workers.back();
}

bool line_pipeline::hand_over(worker &w, batch &b) {
    const batch_header header{static_cast<std::uint32_t>(b.starts.size()), static_cast<std::uint32_t>(b.bytes.size())};
    return send_fully(w.socket, &header, sizeof header) && send_fully(w.socket, b.bytes.data(), b.bytes.size());
}

void line_pipeline::collect(bool block) {
    std::vector<pollfd> watched;
    std::vector<worker *> owners;
    for (;;) {
        watched.clear();
        owners.clear();
        for (worker &w : workers) {
            if (w.ended || w.socket < 0)
                continue;
            watched.push_back(pollfd{w.socket, POLLIN, 0});
            owners.push_back(&w);
        }
        if (watched.empty())
            return;
        const int ready = ::poll(watched.data(), watched.size(), block ? -1 : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        bool progress = false;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].revents == 0)
                continue;
            read_outcome(*owners[i]);
            progress = true;
        }
        apply_checked();
        if (progress || failed())
            return;
    }
}

// One message from w: the verdicts of its oldest waiting batch. The stream's end, or anything but the
// verdicts expected, means the worker is gone.
void line_pipeline::read_outcome(worker &w) {
    verdict_header header;
    if (!read_fully(w.socket, &header, sizeof header)) {
        fail(w, "");
        return;
    }
    if (w.waiting.empty() || header.lines != w.waiting.front()->starts.size()) {
        fail(w, "sent what was not asked for");
        return;
    }
    batch &b = *w.waiting.front();
    if (!read_fully(w.socket, b.verdicts.data(), b.verdicts.size() * sizeof(line_verdict))) {
        fail(w, "");
        return;
    }
    for (const line_verdict &verdict : b.verdicts) {
        if (verdict.what > static_cast<std::uint8_t>(line_check::outcome::checked) || verdict.valid > 1) {
            fail(w, "sent what was not asked for");
            return;
        }
    }
    w.waiting.pop_front();
    w.lines_waiting -= b.starts.size();
    b.checked = true;
}

// Applies the checked batches at the head of the input order, and stops at the first one still unchecked.
void line_pipeline::apply_checked() {
    while (!failed() && !in_flight.empty() && in_flight.front()->checked) {
        std::unique_ptr<batch> b = std::move(in_flight.front());
        in_flight.pop_front();
        for (std::size_t i = 0; i < b->starts.size(); ++i) {
            const line_verdict &verdict = b->verdicts[i];
            apply_record_line(checked_line(b->bytes.data() + b->starts[i],
                                           static_cast<line_check::outcome>(verdict.what), verdict.valid != 0,
                                           verdict.code),
                              state);
        }
        bytes_in_flight -= b->cost();
        b->bytes.clear();
        b->starts.clear();
        b->verdicts.clear();
        b->checked = false;
        spare.push_back(std::move(b));
    }
}

void line_pipeline::verify_here(batch &b) {
    expect_record_lines(b.bytes.data(), b.starts.size(), state.checker);
    for (std::size_t start : b.starts)
        verify_record_line(b.bytes.data() + start, state);
    b.bytes.clear();
    b.starts.clear();
    b.verdicts.clear();
}

// The worker is ended, waited for and its way of ending named; every other worker is ended as well. Nothing
// from the failed worker's first waiting batch on is applied.
void line_pipeline::fail(worker &w, const std::string &how) {
    std::string text = how;
    if (w.socket >= 0) {
        ::close(w.socket);
        w.socket = -1;
    }
    ::kill(w.pid, SIGKILL);
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(w.pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    w.ended = true;
    if (text.empty()) {
        if (waited == w.pid && WIFSIGNALED(status))
            text = "was ended by signal " + std::to_string(WTERMSIG(status));
        else if (waited == w.pid && WIFEXITED(status))
            text = "exited with status " + std::to_string(WEXITSTATUS(status));
        else
            text = "ended";
    }
    if (!failure)
        failure = "a check process " + text;
    end_workers();
}

void line_pipeline::finish() {
    if (finished)
        return;
    submit(true);
    while (!in_flight.empty() && !failed())
        collect(true);
    end_workers();
    finished = true;
}

// Tells every worker that no more lines come (its stream ends) and waits for it. A worker that does not then
// exit with status 0 fails the check, even with all its outcomes in: it may have ended for a cause that spoilt
// them. After a failure the rest are killed rather than waited for.
void line_pipeline::end_workers() {
    for (worker &w : workers) {
        if (w.ended)
            continue;
        if (w.socket >= 0) {
            ::close(w.socket);
            w.socket = -1;
        }
        if (failed())
            ::kill(w.pid, SIGKILL);
        int status = 0;
        pid_t waited;
        do
            waited = ::waitpid(w.pid, &status, 0);
        while (waited < 0 && errno == EINTR);
        w.ended = true;
        if (failed())
            continue;
        // ECHILD: someone else reaped it (SIGCHLD ignored); its outcomes were all in, so nothing is lost.
        if (waited == w.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            failure = WIFSIGNALED(status) ? "a check process was ended by signal " + std::to_string(WTERMSIG(status))
                                          : "a check process exited with status " +
                                                std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
    }
}

} // namespace sealcheck
