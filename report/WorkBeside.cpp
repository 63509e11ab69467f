#include "WorkBeside.h"

#include <system_error>
#include <utility>

WorkBeside::WorkBeside(std::function<void()> work) {
    const auto run = [this](const std::function<void()> &job) {
        try {
            job();
        } catch (...) {
            m_error = std::current_exception();
        }
    };
    try {
        m_thread = std::thread([run, work] { run(work); });
    } catch (const std::system_error &) {
        // No thread to be had: the work is done here and now, as if it had been waited for at once.
        run(work);
    }
}

WorkBeside::~WorkBeside() {
    join();
}

void WorkBeside::join() {
    if (m_thread.joinable())
        m_thread.join();
}

bool WorkBeside::succeeded() {
    join();
    return !m_error;
}

void WorkBeside::wait() {
    join();
    if (m_error)
        std::rethrow_exception(m_error);
}
