#pragma once

#include <exception>
#include <functional>
#include <thread>

// Work done on a thread of its own while the caller goes on with other work; what it throws is kept for the
// caller. The work is waited for before it is destroyed, so what it refers to must outlive it.
class WorkBeside {
public:
    explicit WorkBeside(std::function<void()> work);
    ~WorkBeside();
    WorkBeside(const WorkBeside &) = delete;
    WorkBeside &operator=(const WorkBeside &) = delete;

    // Waits for the work: whether it ended without an error.
    bool succeeded();
    // Waits for the work, and throws what it threw.
    void wait();

private:
    void join();

    std::exception_ptr m_error;
    std::thread m_thread;
};
