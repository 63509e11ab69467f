#include "WorkBeside.h"

#include <utility>

WorkBeside::WorkBeside(std::function<void()> work) {
    m_thread = std::thread([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            m_error = std::current_exception();
        }
    });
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
